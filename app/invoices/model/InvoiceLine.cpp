#include "invoices/model/InvoiceLine.h"

#include "invoices/model/InvoiceArithmetic.h"
#include "invoices/model/InvoiceJsonFields.h"
#include "invoices/model/VatRates.h"

namespace tinctoria {

namespace invoiceMoney {

void failOutOfRange() { throw StateError(invoiceTexts::lineAmountOutOfRange()); }

qint64 mulDivRoundedWide(qint64 a, qint64 b, qint64 d) { return narrowed(divideRoundedWide(__int128(a) * b, d)); }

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

namespace {

// The register's totals run these steps for every line of every document, so the common cases take no call and no
// division instruction: the six codes are read without a lookup, and the divisors of the standard rates are
// constants the compiler turns into multiplications.
inline qint64 rateOfLine(const QString& code)
{
    const qsizetype size = code.size();
    const QChar* c = code.constData();
    if (size == 2 && c[0] == u'2' && c[1] == u'3')
        return 23;
    if (size == 1 && c[0] >= u'0' && c[0] <= u'9')
        return c[0].unicode() - u'0';
    if (size == 2 && ((c[0] == u'z' && c[1] == u'w') || (c[0] == u'n' && c[1] == u'p')))
        return 0;
    return vatRateOfCode(code);
}

inline bool isGrossMode(const QString& mode)
{
    const QChar* c = mode.constData();
    return mode.size() == 5 && c[0] == u'g' && c[1] == u'r' && c[2] == u'o' && c[3] == u's' && c[4] == u's';
}

inline qint64 valueOf(qint64 quantity, qint64 price) { return mulDivRounded(quantity, price, 1000); }

inline qint64 discountedOf(qint64 value, qint64 discountBps)
{
    // Without a discount the step gives the value itself.
    if (discountBps == 0)
        return value;
    return mulDivRounded(value, checkedSubtract(10000, discountBps), 10000);
}

// gross × 100 / (rate + 100), rounded.
inline qint64 netOfGross(qint64 gross, qint64 rate)
{
    switch (rate) {
    case 0:
        return gross;
    case 5:
        return mulDivRounded(gross, 100, 105);
    case 8:
        return mulDivRounded(gross, 100, 108);
    case 23:
        return mulDivRounded(gross, 100, 123);
    default:
        break;
    }
    // Only a code no check lets through ("-100" and below) could make the split meaningless.
    if (rate + 100 <= 0)
        throw StateError(invoiceTexts::checkLines());
    return mulDivRounded(gross, 100, rate + 100);
}

} // namespace

qint64 InvoiceLine::lineValue() const { return valueOf(quantity, price); }

qint64 InvoiceLine::grossBeforeVatSplit() const { return discountedOf(valueOf(quantity, price), discountBps); }

namespace {

inline InvoiceLine::Amounts amountsOf(const InvoiceLine& line)
{
    // For a net-priced line the discounted value is its net amount.
    const qint64 discounted = discountedOf(valueOf(line.quantity, line.price), line.discountBps);
    const qint64 rate = rateOfLine(line.vat);
    InvoiceLine::Amounts out;
    if (isGrossMode(line.priceMode)) {
        out.net = netOfGross(discounted, rate);
        out.vat = checkedSubtract(discounted, out.net);
    } else {
        out.net = discounted;
        out.vat = rate == 0 ? 0 : mulDivRounded(out.net, rate, 100);
    }
    return out;
}

} // namespace

InvoiceLine::Amounts InvoiceLine::amounts() const { return amountsOf(*this); }

InvoiceLine::Amounts sumOfLineAmounts(const QList<InvoiceLine>& lines)
{
    // A register's documents lie apart in memory, so the lines of each are asked for at once, before the first is
    // summed, rather than one by one as the sum reaches them.
    const char* first = reinterpret_cast<const char*>(lines.constData());
    const char* end = first + lines.size() * qsizetype(sizeof(InvoiceLine));
    for (const char* at = first; at < end; at += 64)
        __builtin_prefetch(at);
    InvoiceLine::Amounts sum;
    for (const InvoiceLine& line : lines) {
        const InvoiceLine::Amounts amounts = amountsOf(line);
        sum.net = checkedAdd(sum.net, amounts.net);
        sum.vat = checkedAdd(sum.vat, amounts.vat);
    }
    return sum;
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
