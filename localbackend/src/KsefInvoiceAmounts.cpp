/*
 * Reckons invoice money in whole integers, so no floating-point error gets in. A line's numbers
 * are read strictly from its JSON, multiplied into a value, discounted, then split into net and
 * VAT in the direction its price mode sets; a document's gross is the sum over its lines. Each
 * scaling step goes through the same rounding division, and a number that is missing, not whole or
 * too large ends the reckoning with std::invalid_argument.
 */
#include "KsefInvoiceAmounts.h"

#include <limits>
#include <stdexcept>

namespace tinctoria::localbackend {

namespace {

qint64 wholeNumber(const nlohmann::ordered_json& line, const char* key, qint64 fallback, bool required)
{
    const auto it = line.find(key);
    // A JSON null counts as absent, so an optional field may be left out either way.
    if (it == line.end() || it->is_null()) {
        if (required)
            throw std::invalid_argument(std::string("line without ") + key);
        return fallback;
    }
    // A value like 2.0 is refused too, because the JSON library holds it as a float.
    if (!it->is_number_integer())
        throw std::invalid_argument(std::string("line with a ") + key + " that is no whole number");
    return it->get<qint64>();
}

QString textOf(const nlohmann::ordered_json& line, const char* key)
{
    const auto it = line.find(key);
    return it != line.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

qint64 ksefMulDivRounded(qint64 a, qint64 b, qint64 d)
{
    const __int128 product = __int128(a) * b;
    const __int128 magnitude = product < 0 ? -product : product;
    // Adding half the divisor rounds correctly only on the magnitude, so the sign is put back
    // afterwards: 1500 × 333 / 1000 becomes (499500 + 500) / 1000 = 500, and -500 for a quantity
    // of -1500.
    const __int128 quotient = (magnitude + d / 2) / d;
    const __int128 result = product < 0 ? -quotient : quotient;
    if (result > std::numeric_limits<qint64>::max() || result < std::numeric_limits<qint64>::min())
        throw std::invalid_argument("line amount out of range");
    return qint64(result);
}

int ksefRatePercent(const QString& code)
{
    bool numeric = false;
    const int rate = code.toInt(&numeric);
    return numeric ? rate : 0;
}

KsefLineAmounts ksefLineAmounts(const nlohmann::ordered_json& line)
{
    const qint64 quantity = wholeNumber(line, "quantity", 0, true);
    const qint64 price = wholeNumber(line, "price", 0, true);
    const qint64 discount = wholeNumber(line, "discountBps", 0, false);
    const qint64 rate = ksefRatePercent(textOf(line, "vat"));
    KsefLineAmounts amounts;
    amounts.value = ksefMulDivRounded(quantity, price, 1000);
    amounts.discounted = ksefMulDivRounded(amounts.value, 10000 - discount, 10000);
    if (textOf(line, "priceMode") == u"gross") {
        // The gross is what the buyer pays; VAT is what is left of it after the net, so the two add up exactly.
        amounts.net = ksefMulDivRounded(amounts.discounted, 100, rate + 100);
        // At 23%, a discounted 1000 gives net 813 and VAT 187.
        amounts.vat = amounts.discounted - amounts.net;
    } else {
        amounts.net = amounts.discounted;
        amounts.vat = ksefMulDivRounded(amounts.net, rate, 100);
    }
    return amounts;
}

qint64 ksefGrossTotal(const nlohmann::ordered_json& lines)
{
    qint64 gross = 0;
    // A document without a lines array has a gross of 0 and is no error.
    if (!lines.is_array())
        return gross;
    for (const auto& line : lines)
        gross += ksefLineAmounts(line).gross();
    return gross;
}

} // namespace tinctoria::localbackend
