#pragma once

#include <QString>
#include <QStringList>

namespace tinctoria {

// An NBP table A mid rate as the service gave it.
struct NbpRate {
    QString currency; // the code asked for
    QString date;     // the quotation's effective day, "yyyy-MM-dd"
    QString table;    // the number of the table that carries it
    QString rate;     // PLN for one unit, a plain decimal with a point ("4.2512"), never in exponent form

    bool operator==(const NbpRate&) const = default;
};

// The currencies NBP rates are taken for, in the order the choices list them.
inline QStringList nbpRateCurrencies()
{
    return {QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("CHF"),
            QStringLiteral("CZK")};
}

} // namespace tinctoria
