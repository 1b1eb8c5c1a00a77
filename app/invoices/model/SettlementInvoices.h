#pragma once
// The lines of advance, final and correction documents, and the building of an advance or final invoice from its
// draft and the register. Pure functions: refusals throw StateError with the text to show, nothing is changed.

#include "invoices/model/Invoice.h"

#include <QList>
#include <QString>

namespace tinctoria {

// Copies of the lines with their prices negated.
QList<InvoiceLine> negatedLines(const QList<InvoiceLine>& lines);

// The lines of an advance of `amount` (gross, minor units) on a transaction of `contractLines`, of which
// `settledLines` are covered already: the remaining lines themselves when the advance covers them all, else one
// gross line per VAT code carrying that code's share of the amount.
QList<InvoiceLine> advanceLines(const QList<InvoiceLine>& contractLines, const QList<InvoiceLine>& settledLines,
                                qint64 amount);

// The advance or final invoice of the draft, ready to be issued: its lines, payments, sale date and settlement
// (contract number, contract lines and references) formed from the issued proforma that its settlement
// "contractId" names and from the advances and corrections already on it.
Invoice buildSettlementInvoice(const Invoice& draft, const QList<Invoice>& documents);

// Whether the editor edits only the contract lines of the document: a final invoice, or a correction of one.
bool isFinalOrFinalCorrection(const QString& editedKind, const Invoice& edited);
// A final invoice's lines as the editor keeps them: the contract lines, then the negated lines of its references.
QList<InvoiceLine> finalInvoiceLines(const QList<InvoiceLine>& contractLines, const QList<Json>& references);

} // namespace tinctoria
