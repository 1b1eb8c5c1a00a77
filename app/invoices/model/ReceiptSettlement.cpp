/*
 * Works out which of a proforma's payments are still free to use by following each receipt, named
 * by its source id, through advances, corrections and refunds. Lists of JSON entries are merged,
 * subtracted and allocated by that id. What an advance holds or a correction released comes from
 * the allocation stored in the settlement if there is one, and is otherwise rebuilt from gross
 * values. The availability calculation joins these results by lowering a working copy of the
 * receipts, and throws when the records do not fit together. Overloads taking a document list
 * build a SettlementIndex for that call.
 */
#include "invoices/model/ReceiptSettlement.h"

#include "invoices/model/InvoiceArithmetic.h"
#include "invoices/model/InvoiceJsonFields.h"
#include "invoices/model/InvoiceTexts.h"

#include <QHash>

#include <algorithm>

namespace tinctoria {

namespace {

qint64 entryAmount(const Json& entry) { return invoiceJson::requireWholeNumber(entry, "amount"); }

QString entrySource(const Json& entry) { return json::optString(entry, "sourcePaymentId"); }

QString entryType(const Json& entry) { return json::optString(entry, "type"); }

// Takes the entry by value, so the caller's entry keeps its own amount.
Json withAmount(Json entry, qint64 amount)
{
    invoiceJson::setKey(entry, "amount", amount);
    return entry;
}

QList<Json> copiedEntries(const Json& list, std::string_view key)
{
    QList<Json> out;
    for (const Json& entry : list)
        out.append(json::requireMap(entry, key));
    return out;
}

[[noreturn]] void failMissingDocument(const char* what)
{
    throw FormatError(QStringLiteral("Brak dokumentu w rejestrze: ") + QString::fromLatin1(what));
}

qint64 correctionSequenceOf(const Invoice* correction)
{
    return invoiceJson::optWholeNumber(correction->settlement, "correctionSequence", 1);
}

// The corrections of one document within its own company, ordered by sequence and then by number.
// Callers take the last element as the correction in force, so a change to this order changes
// which one that is.
QList<const Invoice*> sortedCorrectionsOf(const Invoice& document, const SettlementIndex& index)
{
    QList<const Invoice*> out;
    for (const Invoice* correction : index.issuedCorrectionsOf(document.id)) {
        if (correction->companyId == document.companyId)
            out.append(correction);
    }
    // The sequence is read from the JSON once per correction, before sorting, so the comparator
    // works on plain integers.
    QList<std::pair<qint64, const Invoice*>> keyed;
    keyed.reserve(out.size());
    for (const Invoice* correction : out)
        keyed.append({correctionSequenceOf(correction), correction});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        // Numbers are compared as text, so "10" sorts before "9" when the sequences are equal.
        return a.second->number < b.second->number;
    });
    out.clear();
    for (const auto& entry : keyed)
        out.append(entry.second);
    return out;
}

// The receipts of a proforma while deductions lower them: the entries, their amounts, and which entry a source id
// names.
class ReceiptBalances {
public:
    explicit ReceiptBalances(QList<Json> receipts)
        : m_receipts(std::move(receipts))
    {
        for (const Json& receipt : m_receipts)
            m_amounts.append(entryAmount(receipt));
    }

    // Gives the first receipt with this source id, or -1 when there is none.
    qsizetype indexOf(const QString& source) const
    {
        for (qsizetype i = 0; i < m_receipts.size(); ++i) {
            if (entrySource(m_receipts[i]) == source)
                return i;
        }
        return -1;
    }

    // Strict on purpose: a source the proforma does not have, or more than is left of it, means
    // the records contradict each other, and the balance must not go below zero.
    void deduct(const Json& entry)
    {
        const qint64 amount = entryAmount(entry);
        const qsizetype i = indexOf(entrySource(entry));
        if (i < 0 || m_amounts[i] < amount)
            throw StateError(QStringLiteral("Niespójne przypisanie wpłat lub zwrotów. Odśwież dokumenty."));
        m_amounts[i] -= amount;
    }

    // Not atomic: when one entry throws, the deductions before it stay applied, so the object
    // should be abandoned after a failure.
    void deductAll(const QList<Json>& entries)
    {
        for (const Json& entry : entries)
            deduct(entry);
    }

    // Direct write access that bypasses the checks of deduct(); the caller has to pass a valid
    // index and keep the amount from going negative.
    qint64& amountAt(qsizetype i) { return m_amounts[i]; }

    // Receipts used up entirely are left out; the others keep their fields and get the reduced
    // amount.
    QList<Json> remaining() const
    {
        QList<Json> out;
        for (qsizetype i = 0; i < m_receipts.size(); ++i) {
            if (m_amounts[i] > 0)
                out.append(withAmount(m_receipts[i], m_amounts[i]));
        }
        return out;
    }

private:
    QList<Json> m_receipts;
    // Runs parallel to m_receipts: the same index means the same receipt, so neither list may be
    // reordered or shortened alone.
    QList<qint64> m_amounts;
};

// The sign matters as well as the id: a positive payment with the same id is no refund.
bool holdsRefund(const Invoice& correction, const QString& refundId)
{
    for (const Json& payment : correction.payments) {
        if (json::optString(payment, "id") == refundId && entryAmount(payment) < 0)
            return true;
    }
    return false;
}

} // namespace

// A payment without an id is named by its zero-based place among all payments of the proforma, so
// the third becomes "legacy-2". Moving or removing earlier payments would change that name and
// break entries that refer to it.
QString receiptSourceId(const Json& payment, qsizetype position)
{
    const QString id = json::optString(payment, "id");
    return id.isEmpty() ? QStringLiteral("legacy-") + QString::number(position) : id;
}

// Keeps the positive payments that are not offsets and stamps each copy with its source id and
// receipt type, the fields that later steps match on and carry along.
QList<Json> receiptsOfProforma(const Invoice& proforma)
{
    QList<Json> out;
    qsizetype position = 0;
    for (const Json& payment : proforma.payments) {
        const QString type = entryType(payment);
        if (entryAmount(payment) > 0 && type != u"offset") {
            Json receipt = payment;
            invoiceJson::setKey(receipt, "sourcePaymentId", json::value(receiptSourceId(payment, position)));
            invoiceJson::setKey(receipt, "receiptType", json::value(type.isEmpty() ? QStringLiteral("cash") : type));
            out.append(std::move(receipt));
        }
        // Skipped payments advance the position too, so that the "legacy-" names agree with those
        // formed in receiptsOfAdvance.
        ++position;
    }
    return out;
}

QList<Invoice> settlementDocumentsOfProforma(const QString& proformaId, const QList<Invoice>& documents)
{
    QList<Invoice> out;
    for (const Invoice* document : SettlementIndex(documents).settlementDocumentsOf(proformaId))
        out.append(*document);
    return out;
}

qint64 advanceGrossTotal(const QString& proformaId, const SettlementIndex& index)
{
    qint64 sum = 0;
    for (const Invoice* document : index.settlementDocumentsOf(proformaId))
        sum = invoiceMoney::checkedAdd(sum, document->grossTotal());
    return sum;
}

qint64 advanceGrossTotal(const QString& proformaId, const QList<Invoice>& documents)
{
    return advanceGrossTotal(proformaId, SettlementIndex(documents));
}

// Adds up what corrections among the settlement documents still owe back. A correction with gross
// -5000 and settled -2000 has -3000 outstanding and contributes 3000; one with a zero or positive
// balance contributes nothing.
qint64 advanceCorrectionExcess(const QString& proformaId, const SettlementIndex& index)
{
    qint64 sum = 0;
    for (const Invoice* document : index.settlementDocumentsOf(proformaId)) {
        if (document->kind != u"correction")
            continue;
        const qint64 outstanding = invoiceMoney::checkedSubtract(document->grossTotal(), document->settledTotal());
        // Subtracting the negative balance increases the sum.
        if (outstanding < 0)
            sum = invoiceMoney::checkedSubtract(sum, outstanding);
    }
    return sum;
}

qint64 advanceCorrectionExcess(const QString& proformaId, const QList<Invoice>& documents)
{
    return advanceCorrectionExcess(proformaId, SettlementIndex(documents));
}

QList<Invoice> correctionsOf(const Invoice& document, const QList<Invoice>& documents)
{
    QList<Invoice> out;
    for (const Invoice* correction : sortedCorrectionsOf(document, SettlementIndex(documents)))
        out.append(*correction);
    return out;
}

std::optional<Invoice> latestCorrectionOf(const Invoice& document, const QList<Invoice>& documents)
{
    const QList<const Invoice*> corrections = sortedCorrectionsOf(document, SettlementIndex(documents));
    if (corrections.isEmpty())
        return std::nullopt;
    return *corrections.last();
}

// One entry per source id, in order of first appearance. The first entry supplies the other fields
// and the amounts are added: A 300, B 200, A 100 gives A 400, B 200.
QList<Json> mergeReceiptsBySource(const QList<Json>& entries)
{
    QList<Json> out;
    QList<qint64> amounts;
    QHash<QString, qsizetype> positions;
    for (const Json& entry : entries) {
        const QString source = entrySource(entry);
        const qint64 amount = entryAmount(entry);
        const auto found = positions.constFind(source);
        if (found == positions.constEnd()) {
            positions.insert(source, out.size());
            out.append(entry);
            amounts.append(amount);
        } else {
            amounts[*found] = invoiceMoney::checkedAdd(amounts[*found], amount);
        }
    }
    // The totals are written back at the end, since the copies in the list still carry the amount
    // of their first entry.
    for (qsizetype i = 0; i < out.size(); ++i)
        invoiceJson::setKey(out[i], "amount", amounts[i]);
    return out;
}

// Per source id, what a holds beyond b: A 400, B 200 less A 400, B 50 leaves B 150. Sources that
// appear only in b are ignored, and a source with nothing left is dropped.
QList<Json> subtractReceipts(const QList<Json>& a, const QList<Json>& b)
{
    QHash<QString, qint64> taken;
    for (const Json& entry : b) {
        qint64& sum = taken[entrySource(entry)];
        sum = invoiceMoney::checkedAdd(sum, entryAmount(entry));
    }
    QList<Json> out;
    for (const Json& entry : mergeReceiptsBySource(a)) {
        const qint64 rest = invoiceMoney::checkedSubtract(entryAmount(entry), taken.value(entrySource(entry), 0));
        if (rest > 0)
            out.append(withAmount(entry, rest));
    }
    return out;
}

// Covers the amount from the entries in list order, emptying each before touching the next: 500
// from A 400, B 200 gives A 400, B 100. For the same entries, a larger amount therefore only
// extends the allocation of a smaller one, which the refund handling below relies on.
QList<Json> allocateReceipts(const QList<Json>& entries, qint64 amount)
{
    QList<Json> out;
    qint64 remaining = amount;
    for (const Json& entry : mergeReceiptsBySource(entries)) {
        // The inner max keeps the upper bound from falling below zero, as std::clamp requires; an
        // entry with a negative amount gives nothing.
        const qint64 take = std::clamp<qint64>(remaining, 0, std::max<qint64>(entryAmount(entry), 0));
        if (take > 0)
            out.append(withAmount(entry, take));
        remaining -= take;
    }
    // Nothing partial is returned: 700 from A 400, B 200 leaves 100 uncovered and throws.
    if (remaining != 0 || amount < 0)
        throw StateError(invoiceTexts::noFreeReceipts());
    return out;
}

// The advance's own payments as receipts tied to the proforma's. An entry that already names its
// source keeps it; an older one is traced through its id, "advance-", the advance's id, "-" and
// then the id or date of a proforma payment.
QList<Json> receiptsOfAdvance(const Invoice& advance, const SettlementIndex& index)
{
    const Invoice* proforma = index.find(advance.contractId(), advance.companyId);
    if (!proforma)
        failMissingDocument("proforma zaliczki");
    const QString prefix = QStringLiteral("advance-") + advance.id + QLatin1Char('-');
    QList<Json> out;
    for (const Json& entry : advance.payments) {
        if (entryAmount(entry) < 1 || entryType(entry) == u"offset")
            continue;
        QString source = entrySource(entry);
        if (source.isEmpty()) {
            const QString id = json::optString(entry, "id");
            const QString rest = id.startsWith(prefix) ? id.mid(prefix.size()) : QString();
            qsizetype matches = 0;
            qsizetype position = 0;
            for (const Json& payment : proforma->payments) {
                if (entryAmount(payment) >= 1
                    && (json::optString(payment, "id") == rest || json::optString(payment, "date") == rest)) {
                    ++matches;
                    source = receiptSourceId(payment, position);
                }
                ++position;
            }
            // Two payments on the same date would both match, and then the source cannot be told
            // apart, so anything but one match is refused.
            if (matches != 1)
                throw StateError(
                    QStringLiteral("Starsza wpłata wymaga jednoznacznego przypisania przed rozliczeniem."));
        }
        Json receipt = entry;
        invoiceJson::setKey(receipt, "sourcePaymentId", json::value(source));
        const QString receiptType = json::optString(entry, "receiptType");
        invoiceJson::setKey(receipt, "receiptType",
                            json::value(receiptType.isEmpty() ? QStringLiteral("cash") : receiptType));
        out.append(std::move(receipt));
    }
    return out;
}

QList<Json> receiptsOfAdvance(const Invoice& advance, const QList<Invoice>& documents)
{
    return receiptsOfAdvance(advance, SettlementIndex(documents));
}

// The receipts an advance uses after its latest correction. A stored allocation wins; otherwise
// the value in force is allocated, which is the advance's gross or, once corrected, the gross of
// the latest correction's replacement lines. Earlier corrections play no part.
QList<Json> receiptAllocationsOfAdvance(const Invoice& advance, const SettlementIndex& index)
{
    const QList<const Invoice*> corrections = sortedCorrectionsOf(advance, index);
    const Invoice* latest = corrections.isEmpty() ? nullptr : corrections.last();
    if (latest && json::has(latest->settlement, "receiptAllocations"))
        return copiedEntries(invoiceJson::optList(latest->settlement, "receiptAllocations"), "receiptAllocations");
    qint64 value = 0;
    if (!latest) {
        value = advance.grossTotal();
    } else {
        for (const InvoiceLine& line : latest->replacementLines)
            value = invoiceMoney::checkedAdd(value, line.grossAmount());
    }
    return allocateReceipts(receiptsOfAdvance(advance, index), value);
}

QList<Json> receiptAllocationsOfAdvance(const Invoice& advance, const QList<Invoice>& documents)
{
    return receiptAllocationsOfAdvance(advance, SettlementIndex(documents));
}

// The receipts a correction sets free. Without a stored list, they are what the original held
// minus what its corrected value still needs: with A 400, B 200 held, a gross of 600 and a
// correction of -150, 450 is allocated as A 400, B 50 and B 150 is released.
QList<Json> releasedReceiptsOf(const Invoice& correction, const SettlementIndex& index)
{
    if (json::has(correction.settlement, "releasedReceipts"))
        return copiedEntries(invoiceJson::optList(correction.settlement, "releasedReceipts"), "releasedReceipts");
    const Invoice* original = index.find(correction.originalId, correction.companyId);
    if (!original)
        failMissingDocument("dokument korygowany");
    const QList<Json> held = receiptsOfAdvance(*original, index);
    const qint64 value = invoiceMoney::checkedAdd(original->grossTotal(), correction.grossTotal());
    return subtractReceipts(held, allocateReceipts(held, value));
}

QList<Json> releasedReceiptsOf(const Invoice& correction, const QList<Invoice>& documents)
{
    return releasedReceiptsOf(correction, SettlementIndex(documents));
}

// Starts from all receipts of the proforma and takes away refunds, then the current use by
// advances, then money awaiting refund. The last step must stay last: it takes at most what is
// left, whereas the first two throw when a receipt is short.
QList<Json> availableReceiptsOfProforma(const Invoice& proforma, const SettlementIndex& index)
{
    ReceiptBalances balances(receiptsOfProforma(proforma));

    // Refunds recorded on the proforma: each returns named receipts, or the next part of what the one correction
    // carrying it released.
    QHash<const Invoice*, qint64> refundedByCorrection;
    for (const Json& payment : proforma.payments) {
        const qint64 amount = entryAmount(payment);
        if (amount >= 0)
            continue;
        // A refund that names its receipts needs no search for a carrying correction.
        if (json::has(payment, "receiptAllocations")) {
            balances.deductAll(
                copiedEntries(invoiceJson::optList(payment, "receiptAllocations"), "receiptAllocations"));
            continue;
        }
        const QString refundId = json::optString(payment, "id");
        const Invoice* carrier = nullptr;
        int carriers = 0;
        for (const Invoice* correction : index.correctionsWithContract(proforma.id)) {
            if (holdsRefund(*correction, refundId)) {
                carrier = correction;
                ++carriers;
            }
        }
        // With no carrier or several, it is unknown whose released receipts the refund returned.
        if (carriers != 1)
            throw StateError(QStringLiteral("Starszy zwrot wymaga przypisania do konkretnej wpłaty."));
        // Several refunds can draw on one correction, so each takes only the slice between two
        // running totals. With A 300, B 200 released, refunds of -250 and -100 take A 250 first,
        // then the step from 250 to 350, which is A 50, B 50.
        const qint64 before = refundedByCorrection.value(carrier, 0);
        const qint64 after = invoiceMoney::checkedSubtract(before, amount);
        const QList<Json> released = releasedReceiptsOf(*carrier, index);
        balances.deductAll(subtractReceipts(allocateReceipts(released, after), allocateReceipts(released, before)));
        refundedByCorrection.insert(carrier, after);
    }

    // Each advance counts with its use after correction, so receipts it gave up look free here
    // until the loop below reserves the part not yet refunded.
    for (const Invoice* advance : index.issuedAdvancesOf(proforma.id))
        balances.deductAll(receiptAllocationsOfAdvance(*advance, index));

    // Money released by corrections and not refunded yet stays reserved for its refund.
    for (const Invoice* document : index.settlementDocumentsOf(proforma.id)) {
        if (document->kind != u"correction" || document->originalId.isEmpty())
            continue;
        const qint64 outstanding = invoiceMoney::checkedSubtract(document->grossTotal(), document->settledTotal());
        // A zero or positive balance means no refund is pending.
        if (outstanding >= 0)
            continue;
        qint64 excess = invoiceMoney::checkedSubtract(0, outstanding);
        for (const Json& released : releasedReceiptsOf(*document, index)) {
            const qsizetype i = balances.indexOf(entrySource(released));
            // A released source that is not among the proforma's receipts is passed over; its
            // share must then come from the other released entries, or the check after the loop
            // throws.
            if (i < 0)
                continue;
            qint64& receipt = balances.amountAt(i);
            // Limited by the released amount, by what is left of the receipt and by the refund
            // still owed: 300 released, 250 left and 100 owed reserves 100.
            const qint64 take =
                std::min(std::clamp<qint64>(entryAmount(released), 0, std::max<qint64>(receipt, 0)), excess);
            receipt -= take;
            excess -= take;
        }
        if (excess != 0)
            throw StateError(QStringLiteral("Nie można ustalić środków oczekujących na zwrot. Odśwież rozliczenie."));
    }
    return balances.remaining();
}

QList<Json> availableReceiptsOfProforma(const Invoice& proforma, const QList<Invoice>& documents)
{
    return availableReceiptsOfProforma(proforma, SettlementIndex(documents));
}

} // namespace tinctoria
