#pragma once

#include <QString>
#include <QStringList>

namespace tinctoria {

// A subject the VAT payer register confirmed for a day, with the register's identifier of the query.
struct VatWhiteListResult {
    QString nip;  // as sent: the user's text without blanks and hyphens
    QString date; // "yyyy-MM-dd"
    QString name;
    QString statusVat;
    QString requestId;
    QStringList accountNumbers;

    bool operator==(const VatWhiteListResult&) const = default;

    // Whether one of the listed accounts is the given one, both without white space and one leading "PL" in any
    // letter case.
    bool listsAccount(const QString& account) const;
};

} // namespace tinctoria
