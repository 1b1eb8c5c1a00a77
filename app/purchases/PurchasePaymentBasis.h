#pragma once

#include "base/BigInteger.h"
#include "base/Json.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tinctoria {

class FaXmlInvoice;

// What a received invoice is settled against, as its XML gives it: the gross amount (P_15, may be negative or
// zero), the currency and the one due date, if any.
class PurchasePaymentBasis {
public:
    // Parses and normalises the amount (its parse failures pass on), then requires three capital letters for the
    // currency and a real "yyyy-MM-dd" date when one is given: "Nieprawidłowe dane rozliczenia." otherwise.
    static PurchasePaymentBasis init(const QString& grossAmount, const QString& currency,
                                     const std::optional<QString>& dueDate);
    // From the invoice's XML: P_15, KodWaluty and the Termin of its single TerminPlatnosci; an unusable due date
    // leaves the basis without one.
    static PurchasePaymentBasis fromXml(const FaXmlInvoice& invoice);
    // {"grossAmount", "currency", "dueDate"}; the values are read as text, then init runs.
    static PurchasePaymentBasis fromJson(const Json& map);
    Json toJson() const;

    // Normalised: "1234.50", "-80.00".
    const QString& grossAmount() const noexcept { return m_grossAmount; }
    const BigInteger& grossMinorUnits() const noexcept { return m_grossMinorUnits; }
    const QString& currency() const noexcept { return m_currency; }
    const std::optional<QString>& dueDate() const noexcept { return m_dueDate; }
    // The due date as a day.
    const std::optional<QDate>& dueDay() const noexcept { return m_dueDay; }

    bool operator==(const PurchasePaymentBasis& other) const
    {
        return m_grossAmount == other.m_grossAmount && m_currency == other.m_currency && m_dueDate == other.m_dueDate;
    }

private:
    PurchasePaymentBasis() = default;

    QString m_grossAmount;
    BigInteger m_grossMinorUnits;
    QString m_currency;
    std::optional<QString> m_dueDate;
    std::optional<QDate> m_dueDay;
};

} // namespace tinctoria
