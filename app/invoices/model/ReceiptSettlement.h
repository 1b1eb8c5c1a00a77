#pragma once
// Which money received against a proforma is still free, which receipts each advance invoice holds and which a
// correction of an advance released. Receipt entries are copies of the proforma's payment entries (every key kept)
// with "sourcePaymentId" (the proforma payment the money comes from) and "receiptType" ("cash" for an ordinary
// payment, else its "type"), and "amount" the part of that payment they stand for.
//
// Every function is pure: inputs are never changed. Refusals throw StateError with the text to show; a missing
// proforma or corrected document throws FormatError. The overloads taking a SettlementIndex serve callers that ask
// several questions of one register.

#include "base/Json.h"
#include "invoices/model/Invoice.h"
#include "invoices/model/SettlementIndex.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// The payment's "id" when it is a non-empty text, else "legacy-" and its position in the payment list.
QString receiptSourceId(const Json& payment, qsizetype position);
// The proforma's payment entries above 0 that are not offsets, as receipt entries, in list order.
QList<Json> receiptsOfProforma(const Invoice& proforma);

// Issued advances of the proforma, then issued corrections of those advances, each group in register order.
QList<Invoice> settlementDocumentsOfProforma(const QString& proformaId, const QList<Invoice>& documents);
// The sum of grossTotal over those documents: the value advances cover now.
qint64 advanceGrossTotal(const QString& proformaId, const QList<Invoice>& documents);
qint64 advanceGrossTotal(const QString& proformaId, const SettlementIndex& index);
// Money released by corrections of the proforma's advances and not yet refunded.
qint64 advanceCorrectionExcess(const QString& proformaId, const QList<Invoice>& documents);
qint64 advanceCorrectionExcess(const QString& proformaId, const SettlementIndex& index);

// Issued corrections of the document of its company, by settlement "correctionSequence" (1 when absent), then by
// number.
QList<Invoice> correctionsOf(const Invoice& document, const QList<Invoice>& documents);
std::optional<Invoice> latestCorrectionOf(const Invoice& document, const QList<Invoice>& documents);

// Entries of one source become one (a copy of the first, amounts summed), in the order of first appearance.
QList<Json> mergeReceiptsBySource(const QList<Json>& entries);
// A merged by source, less the amounts of B's entries of the same source; only rests above 0 remain.
QList<Json> subtractReceipts(const QList<Json>& a, const QList<Json>& b);
// Takes the amount from the entries in order, each up to its own amount; the amount must be covered exactly and not
// be negative, else "Brak nieprzypisanych wpłat. …". 0 gives an empty list.
QList<Json> allocateReceipts(const QList<Json>& entries, qint64 amount);

// The receipts an advance holds through its payment entries.
QList<Json> receiptsOfAdvance(const Invoice& advance, const QList<Invoice>& documents);
QList<Json> receiptsOfAdvance(const Invoice& advance, const SettlementIndex& index);
// How much of each receipt the advance holds now, after its latest correction.
QList<Json> receiptAllocationsOfAdvance(const Invoice& advance, const QList<Invoice>& documents);
QList<Json> receiptAllocationsOfAdvance(const Invoice& advance, const SettlementIndex& index);
// The receipts a correction of an advance released.
QList<Json> releasedReceiptsOf(const Invoice& correction, const QList<Invoice>& documents);
QList<Json> releasedReceiptsOf(const Invoice& correction, const SettlementIndex& index);
// The proforma's receipts still free for a new advance or a refund, each above 0.
QList<Json> availableReceiptsOfProforma(const Invoice& proforma, const QList<Invoice>& documents);
QList<Json> availableReceiptsOfProforma(const Invoice& proforma, const SettlementIndex& index);

} // namespace tinctoria
