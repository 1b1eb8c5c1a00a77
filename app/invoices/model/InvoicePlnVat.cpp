/*
 * Converts a document's VAT to PLN one rate code at a time: the rounded VAT of the lines with that
 * code is summed in the document's currency, and the sum is converted once. The total repeats this
 * for each code found in the document's lines, so it equals the sum of the per-rate figures and
 * may differ slightly from one conversion of the whole.
 */
#include "invoices/model/InvoicePlnVat.h"

#include "invoices/model/InvoiceArithmetic.h"

namespace tinctoria {

namespace {

qint64 vatOfRate(const QList<InvoiceLine>& lines, const QString& vatRate)
{
    qint64 sum = 0;
    for (const InvoiceLine& line : lines) {
        if (line.vat == vatRate)
            sum = invoiceMoney::checkedAdd(sum, line.vatAmount());
    }
    return sum;
}

} // namespace

qint64 convertMinorUnitsByRateMicros(qint64 amount, qint64 rateMicros)
{
    // Two 64-bit factors need at most 126 bits, so the product is exact in 128.
    const __int128 product = __int128(amount) * rateMicros;
    // Rounding works on the magnitude, so halves go away from zero for both signs: -1 at 4500000
    // gives (4500000 + 500000) / 1000000 = 5, returned as -5.
    const unsigned __int128 magnitude =
        product < 0 ? -static_cast<unsigned __int128>(product) : static_cast<unsigned __int128>(product);
    const unsigned __int128 quotient = (magnitude + 500000) / 1000000;
    constexpr unsigned __int128 bound = 9000000000000000ULL;
    // Tested before the cast, so the narrowing to qint64 below cannot lose digits.
    if (quotient > bound)
        throw StateError(QStringLiteral("Kwota po przeliczeniu przekracza bezpieczny zakres."));
    return product < 0 ? -qint64(quotient) : qint64(quotient);
}

qint64 vatInPlnForRate(const Invoice& document, const QString& vatRate)
{
    const qint64 rate = document.fxRateMicros();
    if (document.currency() != u"PLN" && document.kind == u"correction") {
        // Each side is rounded on its own: replacement VAT 2 and original VAT 1 at 4300000 give 9
        // - 4 = 5, while converting the difference of 1 would give 4.
        return invoiceMoney::checkedSubtract(
            convertMinorUnitsByRateMicros(vatOfRate(document.replacementLines, vatRate), rate),
            convertMinorUnitsByRateMicros(vatOfRate(document.originalLines, vatRate), rate));
    }
    return convertMinorUnitsByRateMicros(vatOfRate(document.lines, vatRate), rate);
}

qint64 invoiceVatTotalInPln(const Invoice& document)
{
    QStringList rates;
    for (const InvoiceLine& line : document.lines) {
        if (!rates.contains(line.vat))
            rates.append(line.vat);
    }
    qint64 sum = 0;
    for (const QString& rate : rates)
        sum = invoiceMoney::checkedAdd(sum, vatInPlnForRate(document, rate));
    return sum;
}

} // namespace tinctoria
