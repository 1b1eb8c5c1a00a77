/*
 * Turns an advance or final draft into the document to be issued, using the register of documents
 * as the only other input. buildSettlementInvoice finds the issued proforma the draft names, then
 * gathers the proforma's advances and their corrections through one SettlementIndex. An advance
 * gets its lines from advanceLines and its payments from the receipts still free, while a final
 * invoice gets the contract lines followed by the negated lines already settled. Both paths then
 * pass the same VAT and size checks before the results are laid over a copy of the draft. The
 * functions keep no state, and a refusal leaves by exception before anything is returned.
 */
#include "invoices/model/SettlementInvoices.h"

#include "invoices/model/InvoiceArithmetic.h"
#include "invoices/model/InvoiceJsonFields.h"
#include "invoices/model/ReceiptSettlement.h"
#include "invoices/model/SettlementIndex.h"

#include <algorithm>
#include <map>

namespace tinctoria {

namespace {

// The refusal text in buildSettlementInvoice spells out both limits, so a change here needs the
// same change there.
constexpr qsizetype maxSettlementLines = 200;
constexpr qsizetype maxSettlementReferences = 100;

// Being noreturn, it lets callers go on after a failed check without a return, as where the
// proforma pointer is dereferenced right after its null test.
[[noreturn]] void refuseSettlement(const QString& message) { throw StateError(message); }

qint64 grossSum(const QList<InvoiceLine>& lines)
{
    qint64 sum = 0;
    for (const InvoiceLine& line : lines)
        sum = invoiceMoney::checkedAdd(sum, line.grossAmount());
    return sum;
}

// The lines travel inside the reference, so finalInvoiceLines can work from the references alone,
// without looking up the documents in a register.
Json referenceOf(const Invoice& document)
{
    json::MapBuilder map(5);
    map.add("id", json::value(document.id));
    map.add("number", json::value(document.number));
    map.add("issueDate", json::value(document.issueDate));
    map.add("kind", json::value(document.kind));
    map.add("lines", invoiceLinesToJson(document.lines));
    return map.take();
}

// The result points into the caller's list and is null when nothing matches. The company is
// compared as well as the id, since a register may hold two companies' documents under one id.
const Invoice* issuedProformaOf(const Invoice& draft, const QList<Invoice>& documents)
{
    const QString contractId = draft.contractId();
    for (const Invoice& document : documents) {
        if (document.kind == u"proforma" && document.state == u"issued" && document.companyId == draft.companyId
            && document.id == contractId)
            return &document;
    }
    return nullptr;
}

// The advance's payment entries: each receipt part it takes over, under an id of its own.
Json advanceTransferEntries(const Invoice& draft, const QList<Json>& parts)
{
    Json entries = Json::array();
    // Each part is taken by value, so the caller's list stays as it was. Draft "a1" and source
    // "p7" give the id "advance-a1-p7": the same draft and source yield the same id again. Only
    // "id" and "type" are overwritten; "sourcePaymentId" and "receiptType" stay, keeping the link
    // to the proforma payment.
    for (Json entry : parts) {
        const QString source = json::optString(entry, "sourcePaymentId");
        const QString id = QStringLiteral("advance-") + draft.id + QLatin1Char('-') + source;
        invoiceJson::setKey(entry, "id", json::value(id));
        invoiceJson::setKey(entry, "type", "advance_transfer");
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Sums are taken per VAT code because a positive total can hide a negative one: 500 at "23" and -1
// at "8" add up to 499, yet the document is refused.
void checkVatBasesStayNonNegative(const QList<InvoiceLine>& contractLines, const QList<InvoiceLine>& newLines)
{
    QStringList codes;
    for (const InvoiceLine& line : contractLines) {
        if (!codes.contains(line.vat))
            codes.append(line.vat);
    }
    for (const QString& code : codes) {
        qint64 net = 0;
        qint64 vat = 0;
        for (const InvoiceLine& line : newLines) {
            if (line.vat != code)
                continue;
            const InvoiceLine::Amounts amounts = line.amounts();
            net = invoiceMoney::checkedAdd(net, amounts.net);
            vat = invoiceMoney::checkedAdd(vat, amounts.vat);
        }
        if (net < 0 || vat < 0)
            refuseSettlement(QStringLiteral("Rozbieżność VAT po zaokrągleniach lub zmianie stawek. Najpierw skoryguj "
                                            "zaliczki; nie wystawimy dokumentu z ujemną podstawą lub VAT."));
    }
}

} // namespace

QList<InvoiceLine> negatedLines(const QList<InvoiceLine>& lines)
{
    QList<InvoiceLine> out;
    out.reserve(lines.size());
    for (InvoiceLine line : lines) {
        // Only the price changes sign; quantity, discount and VAT code stay. The subtraction is
        // checked because the smallest qint64 has no positive counterpart.
        line.price = invoiceMoney::checkedSubtract(0, line.price);
        out.append(std::move(line));
    }
    return out;
}

QList<InvoiceLine> advanceLines(const QList<InvoiceLine>& contractLines, const QList<InvoiceLine>& settledLines,
                                qint64 amount)
{
    const QList<InvoiceLine> remaining = contractLines + negatedLines(settledLines);
    const qint64 remainingValue = grossSum(remaining);
    if (amount <= 0 || amount > remainingValue)
        refuseSettlement(QStringLiteral("Zaliczka musi mieścić się w pozostałej wartości transakcji."));
    // Covering the whole rest reuses the real lines, negated settled ones included, so no
    // proportional split and no rounding is involved.
    if (amount == remainingValue)
        return remaining;

    // The codes in text order ("0", "23", "5", "8", "np", "zw"), each with the gross still open at that code.
    std::map<QString, qint64> openByCode;
    for (const InvoiceLine& line : contractLines)
        openByCode.emplace(line.vat, 0);
    for (const InvoiceLine& line : remaining) {
        const auto it = openByCode.find(line.vat);
        if (it != openByCode.end())
            it->second = invoiceMoney::checkedAdd(it->second, line.grossAmount());
    }
    // One VAT code's part of the advance: the truncated amount and what the division left over,
    // which decides who receives the missing units.
    struct Share {
        QString code;
        qint64 amount = 0;
        __int128 remainder = 0;
    };
    QList<Share> shares;
    qint64 distributed = 0;
    for (const auto& [code, open] : openByCode) {
        // A code can be overdrawn while the whole is not: 10000 open at "23" and -200 at "8" leave
        // 9800, but a proportional split would give "8" a negative share.
        if (open < 0)
            refuseSettlement(QStringLiteral("Zmiana wartości wymaga korekty wcześniejszych zaliczek."));
        // The product of two 64-bit amounts may not fit in 64 bits, hence the wider type. With
        // 10000 open at "23", 5000 at "8" and an advance of 1000, the shares are 666 and 333 with
        // remainders 10000 and 5000; the one missing unit goes to "23", making 667.
        const __int128 product = __int128(open) * amount;
        const qint64 share = qint64(product / remainingValue);
        shares.append({code, share, product % remainingValue});
        distributed += share;
    }
    // The truncated shares fall short by a few minor units; they go to the largest remainders, ties in code order.
    QList<Share> byRemainder = shares;
    // Sorting is done on a copy so that the lines below still come out in code order; the sort
    // must be stable to keep ties in that order.
    std::stable_sort(byRemainder.begin(), byRemainder.end(),
                     [](const Share& a, const Share& b) { return a.remainder > b.remainder; });
    for (qint64 i = 0; i < amount - distributed && i < byRemainder.size(); ++i) {
        for (Share& share : shares) {
            if (share.code == byRemainder[i].code)
                ++share.amount;
        }
    }
    QList<InvoiceLine> out;
    for (const Share& share : shares) {
        // A small advance can leave a code with nothing: 1 unit over 10000 and 5000 goes wholly to
        // the first, and the second gets no line.
        if (share.amount <= 0)
            continue;
        InvoiceLine line;
        line.name = QStringLiteral("Otrzymana zaliczka — VAT ") + share.code;
        line.quantity = 1000;
        line.unit = QStringLiteral("usł.");
        line.price = share.amount;
        line.vat = share.code;
        line.discountBps = 0;
        line.priceMode = QStringLiteral("gross");
        out.append(line);
    }
    return out;
}

Invoice buildSettlementInvoice(const Invoice& draft, const QList<Invoice>& documents)
{
    const Invoice* proforma = issuedProformaOf(draft, documents);
    if (!proforma || !proforma->convertedTo.isEmpty())
        refuseSettlement(QStringLiteral("Proforma została rozliczona lub nie istnieje."));

    // The draft's own id is skipped, so a register that already holds it as an issued final
    // invoice does not block it.
    for (const Invoice& document : documents) {
        if (document.id != draft.id && document.kind == u"final" && document.state == u"issued"
            && document.contractId() == proforma->id)
            refuseSettlement(QStringLiteral("Ta transakcja ma już fakturę końcową."));
    }

    // The parties are compared as JSON texts: the same entries in another key order are another party map.
    if (json::dump(proforma->seller) != json::dump(draft.seller)
        || json::dump(proforma->buyer) != json::dump(draft.buyer) || proforma->orderId != draft.orderId)
        refuseSettlement(QStringLiteral("Dane stron i zlecenia muszą odpowiadać proformie."));

    // The index points into the register list, which outlives it here, and serves the excess and
    // receipt queries below as well.
    const SettlementIndex index(documents);
    const QList<const Invoice*> settled = index.settlementDocumentsOf(proforma->id);
    Json references = Json::array();
    QList<InvoiceLine> settledLines;
    qint64 covered = 0;
    for (const Invoice* document : settled) {
        references.push_back(referenceOf(*document));
        settledLines.append(document->lines);
        covered = invoiceMoney::checkedAdd(covered, document->grossTotal());
    }
    const bool isAdvance = draft.kind == u"advance";
    const QList<InvoiceLine> contractLines = isAdvance ? proforma->lines : draft.contractLines();

    QList<InvoiceLine> newLines;
    Json payments = Json::array();
    QString saleDate = draft.saleDate;
    if (isAdvance) {
        // A missing amount counts as 0 and is turned down by advanceLines, which demands a
        // positive one.
        const qint64 amount = invoiceJson::optWholeNumber(draft.settlement, "amount", 0);
        // Released but not yet refunded money is not available for a new advance: with 1000
        // received, 600 covered and 100 released, 300 is free.
        const qint64 free =
            invoiceMoney::checkedSubtract(invoiceMoney::checkedSubtract(proforma->settledTotal(), covered),
                                          advanceCorrectionExcess(proforma->id, index));
        if (free < amount)
            refuseSettlement(QStringLiteral("Najpierw zapisz otrzymaną wpłatę na proformie. Nie można wystawić "
                                            "zaliczki na nieotrzymane środki."));
        newLines = advanceLines(contractLines, settledLines, amount);
        payments =
            advanceTransferEntries(draft, allocateReceipts(availableReceiptsOfProforma(*proforma, index), amount));
        // An advance ignores the draft's sale date and takes the latest date among its payments.
        // Dates are compared as texts, and one later than the issue date is refused.
        saleDate.clear();
        for (const Json& entry : payments) {
            const QString date = json::optString(entry, "date");
            if (date > draft.issueDate || json::optString(entry, "receiptType") == u"opening")
                refuseSettlement(QStringLiteral("Sprawdź rzeczywiste daty wpłat zaliczki."));
            saleDate = std::max(saleDate, date);
        }
    } else {
        if (settled.isEmpty())
            refuseSettlement(QStringLiteral("Brak zaliczek — wystaw zwykłą fakturę z proformy."));
        newLines = contractLines + negatedLines(settledLines);
        // A final invoice must leave at least one minor unit to bill; a rest of zero is refused
        // just like a negative one.
        if (grossSum(newLines) < 1)
            refuseSettlement(QStringLiteral("Zaliczki obejmują całą wartość albo ją przekraczają. Nie twórz zbędnej "
                                            "faktury końcowej; zmianę wartości rozlicz korektą."));
    }

    checkVatBasesStayNonNegative(contractLines, newLines);
    if (newLines.size() > maxSettlementLines || qsizetype(references.size()) > maxSettlementReferences)
        refuseSettlement(QStringLiteral("Przekroczono limit 200 pozycji rozliczenia lub 100 dokumentów zaliczkowych."));

    // Working on a copy of the draft's settlement keeps its other keys, such as the amount, while
    // these three are replaced.
    Json settlement = draft.settlement;
    invoiceJson::setKey(settlement, "contractNumber", json::value(proforma->number));
    invoiceJson::setKey(settlement, "contractLines", invoiceLinesToJson(contractLines));
    invoiceJson::setKey(settlement, "references", std::move(references));
    json::MapBuilder overlay(4);
    overlay.add("lines", invoiceLinesToJson(newLines));
    overlay.add("payments", std::move(payments));
    overlay.add("saleDate", json::value(saleDate));
    overlay.add("settlement", std::move(settlement));
    // For a final invoice the payments are an empty list and the sale date is the draft's own;
    // fields outside the overlay come from the draft.
    return draft.copyWith(overlay.take());
}

bool isFinalOrFinalCorrection(const QString& editedKind, const Invoice& edited)
{
    return editedKind == u"final" || (editedKind == u"correction" && edited.originalKind() == u"final");
}

// The order matches the final branch of buildSettlementInvoice: contract lines first, then the
// negated ones. Keep the two in step.
QList<InvoiceLine> finalInvoiceLines(const QList<InvoiceLine>& contractLines, const QList<Json>& references)
{
    return contractLines + negatedLines(referencedLines(references));
}

} // namespace tinctoria
