#pragma once

#include "base/BigInteger.h"

#include <QString>

#include <optional>
#include <utility>

namespace tinctoria {

// An exact sum of decimal texts at the largest scale among them, at least two decimals.
class DecimalSum {
public:
    // The text without its point as an integer, and its number of decimals; none unless it is an optional "-", 1 to
    // 30 digits and optionally "." and 1 to 10 digits.
    using Value = std::pair<BigInteger, int>;
    static std::optional<Value> read(const QString& text);

    void add(const Value& value);
    // "80.50", "1.125", "0.00".
    QString text() const;

private:
    BigInteger m_sum;
    int m_scale = 2;
};

} // namespace tinctoria
