/*
 * Lists the VAT codes of sales lines, turns a code into an integer rate and checks a whole line
 * before it may be issued. invoiceVatCodes and isVatCode each spell out the same six codes, so a
 * change to one needs the same change in the other. isValidInvoiceLine refuses unknown codes
 * through isVatCode, while vatRateOfCode takes whatever text it gets and refuses nothing.
 */
#include "invoices/model/VatRates.h"

namespace tinctoria {

QStringList invoiceVatCodes()
{
    return {QStringLiteral("23"), QStringLiteral("8"),  QStringLiteral("5"),
            QStringLiteral("0"),  QStringLiteral("zw"), QStringLiteral("np")};
}

bool isVatCode(const QString& code)
{
    return code == u"23" || code == u"8" || code == u"5" || code == u"0" || code == u"zw" || code == u"np";
}

qint64 vatRateOfCode(const QString& code)
{
    // The six codes are looked up without parsing: the totals of a register ask this for every line.
    if (code.size() == 2 && code[0] == u'2' && code[1] == u'3')
        return 23;
    // One digit becomes its own value: "8" gives u'8' - u'0' = 8. The digit is not checked against
    // the six codes.
    if (code.size() == 1) {
        const char16_t c = code[0].unicode();
        if (c >= u'0' && c <= u'9')
            return c - u'0';
    }
    if (code == u"zw" || code == u"np")
        return 0;
    // Other texts are parsed, so "19" gives 19. Text that is no number gives 0, so a result of 0
    // does not tell a zero rate from an unreadable code.
    bool ok = false;
    const qint64 rate = code.toLongLong(&ok);
    return ok ? rate : 0;
}

// Works by exclusion: "0", "zw", "np" and any unknown code count as special.
bool isSpecialRateLine(const InvoiceLine& line) { return line.vat != u"23" && line.vat != u"8" && line.vat != u"5"; }

bool isExemptLine(const InvoiceLine& line) { return line.vat == u"zw"; }

bool isValidInvoiceLine(const InvoiceLine& line, const QString& documentKind)
{
    constexpr qint64 maxQuantity = 1000000000;
    constexpr qint64 maxPrice = 1000000000;
    // The price range above zero is the same for every kind; these three kinds also accept prices
    // from -1000000000 to -1.
    const bool negativePriceAllowed =
        documentKind == u"correction" || documentKind == u"advance" || documentKind == u"final";
    return !line.name.trimmed().isEmpty() && line.quantity > 0 && line.quantity <= maxQuantity
           && line.price >= -maxPrice && line.price <= maxPrice && !line.unit.trimmed().isEmpty()
           && line.discountBps >= 0 && line.discountBps <= 10000
           && (line.priceMode == u"net" || line.priceMode == u"gross") && (line.price >= 0 || negativePriceAllowed)
           && isVatCode(line.vat);
}

} // namespace tinctoria
