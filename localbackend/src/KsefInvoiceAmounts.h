#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

namespace tinctoria::localbackend {

// The server's own reckoning of a sales document's money, from the document as the device stored it: prices in
// minor units, quantities in thousandths, discounts in basis points; every division rounds half away from zero and
// VAT is rounded per line. KSeF is told the amounts the server computes, never figures the device sent.
struct KsefLineAmounts {
    // The undiscounted value at the line's price (net or gross as its price mode says).
    qint64 value = 0;
    // The discounted value at the line's price.
    qint64 discounted = 0;
    qint64 net = 0;
    qint64 vat = 0;

    qint64 gross() const { return net + vat; }
};

// One line object {"quantity", "price", "vat", "discountBps", "priceMode"}. Codes without a number ("zw", "np")
// carry no VAT. Throws std::invalid_argument for a line whose numbers are missing or out of the 64-bit range.
KsefLineAmounts ksefLineAmounts(const nlohmann::ordered_json& line);

// The gross of a document's "lines": the lines' net and VAT summed. Throws as ksefLineAmounts does.
qint64 ksefGrossTotal(const nlohmann::ordered_json& lines);

// The percentage of a rate code: 23 for "23", 0 for "0", "zw" and "np".
int ksefRatePercent(const QString& code);

// a × b / d rounded half away from zero, for a positive divisor; the product is formed in 128 bits.
qint64 ksefMulDivRounded(qint64 a, qint64 b, qint64 d);

} // namespace tinctoria::localbackend
