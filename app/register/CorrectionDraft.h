#pragma once
// The drafts the register starts from an existing document: a correction, a similar document (also an invoice from
// a proforma) and the final invoice of a proforma. Pure functions; nothing is stored.

#include "invoices/model/Invoice.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tinctoria {

// The first form of a correction of `document` (never itself a correction: a chain is corrected against its first
// document), starting from what the latest issued correction of it made of it: its lines negated and then as they
// stand, dated `date`, numbered in the chain.
Invoice newCorrectionDraft(const Invoice& document, const QList<Invoice>& documents, const QString& newId,
                           const QString& date);

// "Wystaw podobną" / "Faktura z proformy": an invoice with the source's parties, lines and terms, dated today and
// due in 14 days; a foreign currency's rate is to be confirmed again.
Invoice similarDocumentDraft(const Invoice& source, const QString& newId, const QDate& today);

// The final invoice of a proforma before its settlement is formed: the proforma's copy with the proforma as the
// transaction and its lines as the transaction's lines.
Invoice finalInvoiceDraft(const Invoice& proforma, const QString& newId, const QDate& today);

// A correction draft of the document, which "Wystaw korektę" opens again instead of starting a second one.
bool isCorrectionDraftOf(const Invoice& candidate, const Invoice& document);
// An issued final invoice of the advance invoice's transaction: the advance is then corrected through it.
bool isIssuedFinalOfContract(const Invoice& candidate, const Invoice& advance);

} // namespace tinctoria
