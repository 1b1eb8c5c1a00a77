/*
 * Turns a sales document into its JSON form and back, makes changed copies through that form, and
 * derives currency, amounts and references from the fields. A change runs through toJson, the
 * overlay and fromJson in turn, so a field left out of either conversion would be lost with every
 * copy. Totals are not stored but summed anew from the lines or the payments at each call, and an
 * overflow throws instead of wrapping. Optional facts sit in the settlement and extras maps and
 * get their defaults when they are read.
 */
#include "invoices/model/Invoice.h"

#include "invoices/model/InvoiceArithmetic.h"
#include "invoices/model/InvoiceJsonFields.h"

namespace tinctoria {

Json Invoice::toJson() const
{
    // The number matches the add calls below, whose order is the key order of the written text. A
    // new field needs an entry here, a higher count and a matching read in fromJson.
    json::MapBuilder map(33);
    map.add("id", json::value(id));
    map.add("companyId", json::value(companyId));
    map.add("issueDate", json::value(issueDate));
    map.add("saleDate", json::value(saleDate));
    map.add("dueDate", json::value(dueDate));
    map.add("seller", seller);
    map.add("buyer", buyer);
    map.add("lines", invoiceLinesToJson(lines));
    map.add("number", json::value(number));
    map.add("kind", json::value(kind));
    map.add("state", json::value(state));
    map.add("orderId", json::value(orderId));
    map.add("orderNumber", json::value(orderNumber));
    map.add("account", json::value(account));
    map.add("method", json::value(method));
    map.add("notes", json::value(notes));
    map.add("exemption", json::value(exemption));
    map.add("originalId", json::value(originalId));
    map.add("originalNumber", json::value(originalNumber));
    map.add("reason", json::value(reason));
    map.add("payments", payments);
    map.add("revision", revision);
    map.add("pendingSync", pendingSync);
    map.add("proformaId", json::value(proformaId));
    map.add("convertedTo", json::value(convertedTo));
    map.add("proformaNumber", json::value(proformaNumber));
    map.add("convertedNumber", json::value(convertedNumber));
    map.add("originalIssueDate", json::value(originalIssueDate));
    map.add("duplicateReason", json::value(duplicateReason));
    map.add("originalLines", invoiceLinesToJson(originalLines));
    map.add("replacementLines", invoiceLinesToJson(replacementLines));
    map.add("settlement", settlement);
    map.add("extras", extras);
    return map.take();
}

Invoice Invoice::fromJson(const Json& map)
{
    json::requireMap(map, "invoice");
    Invoice out;
    out.id = json::requireString(map, "id");
    out.companyId = json::requireString(map, "companyId");
    out.issueDate = json::requireString(map, "issueDate");
    out.saleDate = json::requireString(map, "saleDate");
    out.dueDate = json::requireString(map, "dueDate");
    out.seller = invoiceJson::requireTextMap(map, "seller");
    out.buyer = invoiceJson::requireTextMap(map, "buyer");
    out.lines = invoiceLinesFromJson(invoiceJson::requireList(map, "lines"), "lines");
    out.number = json::requireString(map, "number");
    out.kind = json::requireString(map, "kind");
    out.state = json::requireString(map, "state");
    out.orderId = json::requireString(map, "orderId");
    out.orderNumber = json::requireString(map, "orderNumber");
    out.account = json::requireString(map, "account");
    out.method = json::requireString(map, "method");
    out.notes = json::requireString(map, "notes");
    out.exemption = json::requireString(map, "exemption");
    out.originalId = json::requireString(map, "originalId");
    out.originalNumber = json::requireString(map, "originalNumber");
    out.reason = json::requireString(map, "reason");
    out.payments = invoiceJson::requireList(map, "payments");
    // requireList checks only the list itself. The entries must be maps because settledTotal looks
    // up "amount" in each; the amount is first checked there, not here.
    for (const Json& entry : out.payments) {
        if (!entry.is_object())
            throw FormatError(QStringLiteral("Pole \"payments\": oczekiwano listy obiektów"));
    }
    // Revisions are record counters like those of other records: any number reads, 4.0 as 4.
    out.revision = json::optInt(map, "revision", 0);
    out.pendingSync = json::optBool(map, "pendingSync", false);
    out.proformaId = json::optString(map, "proformaId");
    out.convertedTo = json::optString(map, "convertedTo");
    out.proformaNumber = json::optString(map, "proformaNumber");
    out.convertedNumber = json::optString(map, "convertedNumber");
    out.originalIssueDate = json::optString(map, "originalIssueDate");
    out.duplicateReason = json::optString(map, "duplicateReason");
    // A missing or null list reads as no lines, unlike "lines" above, which must be present.
    out.originalLines = invoiceLinesFromJson(invoiceJson::optList(map, "originalLines"), "originalLines");
    out.replacementLines = invoiceLinesFromJson(invoiceJson::optList(map, "replacementLines"), "replacementLines");
    out.settlement = invoiceJson::optMap(map, "settlement");
    out.extras = invoiceJson::optMap(map, "extras");
    return out;
}

Invoice Invoice::copyWith(const Json& overlay) const
{
    json::requireMap(overlay, "overlay");
    Json map = toJson();
    // Whole keys are replaced, never merged: an overlay with "extras" discards all the former
    // extras. A null for "extras" reads back as an empty map, while a null for "lines" makes
    // fromJson throw. A key the document does not know is set here and dropped by the reading
    // back.
    for (const auto& entry : overlay.items())
        invoiceJson::setKey(map, entry.key(), entry.value());
    return fromJson(map);
}

QString Invoice::currency() const { return json::optString(extras, "currency", QStringLiteral("PLN")); }

qint64 Invoice::fxRateMicros() const
{
    // For PLN a stored rate is ignored. For another currency a rate of 4.25 PLN is held as
    // 4250000, and 0 means that none is recorded, so a caller must look for 0 before converting.
    if (currency() == u"PLN")
        return 1000000;
    return invoiceJson::optWholeNumber(extras, "fxRateMicros", 0);
}

QString Invoice::originalKind() const { return json::optString(settlement, "originalKind", QStringLiteral("invoice")); }

QString Invoice::contractId() const { return json::optString(settlement, "contractId"); }

QList<InvoiceLine> Invoice::contractLines() const
{
    // The fallback depends on the key and not on its content: an empty list stored there gives no
    // lines, not the document's own.
    if (!json::has(settlement, "contractLines"))
        return lines;
    return invoiceLinesFromJson(settlement.at("contractLines"), "contractLines");
}

QList<Json> Invoice::references() const
{
    QList<Json> out;
    const Json list = invoiceJson::optList(settlement, "references");
    out.reserve(qsizetype(list.size()));
    // One entry that is no map fails the whole read; it is not skipped.
    for (const Json& reference : list)
        out.append(json::requireMap(reference, "references"));
    return out;
}

Invoice::Totals Invoice::totals() const
{
    const InvoiceLine::Amounts sum = sumOfLineAmounts(lines);
    Totals out;
    out.net = sum.net;
    out.vat = sum.vat;
    // Gross is the sum of the two rounded totals, so net plus VAT equals it exactly. Three lines
    // of 333 net at 23% have 77 VAT each, which gives 999, 231 and 1230; VAT taken on the summed
    // net would be 230.
    out.gross = invoiceMoney::checkedAdd(out.net, out.vat);
    return out;
}

// This and the next two run the whole sum over the lines again, so a caller that needs several
// amounts should call totals once.
qint64 Invoice::netTotal() const { return totals().net; }

qint64 Invoice::vatTotal() const { return totals().vat; }

qint64 Invoice::grossTotal() const { return totals().gross; }

qint64 Invoice::settledTotal() const
{
    // No payments give 0, and a negative amount lowers the sum: 2000 and -500 leave 1500.
    qint64 sum = 0;
    for (const Json& entry : payments)
        sum = invoiceMoney::checkedAdd(sum, invoiceJson::requireWholeNumber(entry, "amount"));
    return sum;
}

QList<InvoiceLine> referencedLines(const QList<Json>& references)
{
    QList<InvoiceLine> out;
    // The lines are joined into one flat list, which no longer tells which reference a line came
    // from.
    for (const Json& reference : references)
        out.append(invoiceLinesFromJson(invoiceJson::requireList(reference, "lines"), "lines"));
    return out;
}

} // namespace tinctoria
