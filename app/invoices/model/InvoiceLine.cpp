#include "invoices/model/InvoiceLine.h"

#include "invoices/model/InvoiceArithmetic.h"
#include "invoices/model/InvoiceJsonFields.h"
#include "invoices/model/VatRates.h"

namespace tinctoria {

namespace invoiceMoney {

void failOutOfRange() { throw StateError(invoiceTexts::lineAmountOutOfRange()); }

} // namespace invoiceMoney

namespace {

// The few texts of codes and modes that nearly every line repeats, as literals: a register read from its file then
// shares them instead of holding a copy of its own per line, which keeps the sums over thousands of lines in cache.
QString sharedLineText(QString text)
{
    static const QString common[] = {QStringLiteral("23"),  QStringLiteral("8"),     QStringLiteral("5"),
                                     QStringLiteral("0"),   QStringLiteral("zw"),    QStringLiteral("np"),
                                     QStringLiteral("net"), QStringLiteral("gross"), QStringLiteral("szt."),
                                     QStringLiteral("usł.")};
    for (const QString& candidate : common) {
        if (candidate == text)
            return candidate;
    }
    return text;
}

} // namespace

using invoiceMoney::checkedAdd;
using invoiceMoney::checkedSubtract;
using invoiceMoney::mulDivRounded;

Json InvoiceLine::toJson() const
{
    json::MapBuilder map(7);
    map.add("name", json::value(name));
    map.add("quantity", quantity);
    map.add("unit", json::value(unit));
    map.add("price", price);
    map.add("vat", json::value(vat));
    map.add("discountBps", discountBps);
    map.add("priceMode", json::value(priceMode));
    return map.take();
}

InvoiceLine InvoiceLine::fromJson(const Json& map)
{
    json::requireMap(map, "line");
    InvoiceLine line;
    line.name = json::requireString(map, "name");
    line.quantity = invoiceJson::requireWholeNumber(map, "quantity");
    line.unit = sharedLineText(json::requireString(map, "unit"));
    line.price = invoiceJson::requireWholeNumber(map, "price");
    line.vat = sharedLineText(json::requireString(map, "vat"));
    line.discountBps = invoiceJson::optWholeNumber(map, "discountBps", 0);
    line.priceMode = sharedLineText(json::optString(map, "priceMode", QStringLiteral("net")));
    return line;
}

qint64 InvoiceLine::lineValue() const { return mulDivRounded(quantity, price, 1000); }

qint64 InvoiceLine::grossBeforeVatSplit() const
{
    return mulDivRounded(lineValue(), checkedSubtract(10000, discountBps), 10000);
}

InvoiceLine::Amounts InvoiceLine::amounts() const
{
    // For a net-priced line the discounted value is its net amount.
    const qint64 discounted = grossBeforeVatSplit();
    const qint64 rate = vatRateOfCode(vat);
    Amounts out;
    if (priceMode == u"gross") {
        const qint64 divisor = rate + 100;
        // Only a code no check lets through ("-100" and below) could make the split meaningless.
        if (divisor <= 0)
            throw StateError(invoiceTexts::checkLines());
        out.net = mulDivRounded(discounted, 100, divisor);
        out.vat = checkedSubtract(discounted, out.net);
    } else {
        out.net = discounted;
        out.vat = mulDivRounded(out.net, rate, 100);
    }
    return out;
}

qint64 InvoiceLine::netAmount() const { return amounts().net; }

qint64 InvoiceLine::vatAmount() const { return amounts().vat; }

qint64 InvoiceLine::grossAmount() const
{
    const Amounts a = amounts();
    return checkedAdd(a.net, a.vat);
}

QList<InvoiceLine> invoiceLinesFromJson(const Json& list, std::string_view key)
{
    if (!list.is_array())
        throw FormatError(QStringLiteral("Pole \"") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                          + QStringLiteral("\": oczekiwano listy pozycji"));
    QList<InvoiceLine> lines;
    lines.reserve(qsizetype(list.size()));
    for (const Json& element : list)
        lines.append(InvoiceLine::fromJson(element));
    return lines;
}

Json invoiceLinesToJson(const QList<InvoiceLine>& lines)
{
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(std::size_t(lines.size()));
    for (const InvoiceLine& line : lines)
        list.push_back(line.toJson());
    return list;
}

} // namespace tinctoria
