#pragma once
// The payment and settlement dialogs' texts and the reading of what was typed into them. No widgets here.

#include "orders/OrderEditForm.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tinctoria {

struct Order;

inline const QString paymentAmountInvalid =
    QStringLiteral("Podaj prawidłową kwotę zapłaty, maksymalnie z dwoma miejscami po przecinku.");
inline const QString settlementAmountsInvalid = QStringLiteral("Sprawdź wpisane kwoty. Dane pozostają w formularzu.");

// An amount with two decimals and a decimal point ("0.00" too).
QString moneyText(double amount);
// The same, or the empty text for 0 (the settlement's fields).
QString moneyTextOrEmpty(double amount);

// The typed payment: trimmed, "," read as ".", finite, not negative and with at most two decimals; none otherwise.
std::optional<double> parsePaymentAmount(const QString& text);

// The deadline picker of the payment: 1 January 2020 to 1 January 2100, starting at the deadline or a week from
// today.
DayRange paymentDuePickerRange(const std::optional<QDate>& deadline, const QDate& today);
// "Termin płatności" without a deadline, else the day as dd.MM.yyyy.
QString paymentDeadlineText(const std::optional<QDate>& deadline);

// The settlement's four amounts; an empty field is 0.
struct SettlementAmounts {
    double revenueGross = 0.0;
    double powderCost = 0.0;
    double laborCost = 0.0;
    double otherCost = 0.0;
};
// None when a field is neither empty nor a finite number >= 0. More than two decimals pass here; the store refuses
// them with its own text.
std::optional<SettlementAmounts> parseSettlementAmounts(const QString& revenueGross, const QString& powderCost,
                                                        const QString& laborCost, const QString& otherCost);

} // namespace tinctoria
