/*
 * Converts between amounts or dates and the texts of the payment and settlement dialogs. Typed
 * text that cannot be accepted comes back as an empty optional, which keeps it distinct from a
 * valid 0.
 */
#include "orders/OrderPaymentForm.h"

#include "base/Validation.h"
#include "store/AppStoreRules.h"

#include <algorithm>

namespace tinctoria {

QString moneyText(double amount) { return QString::number(amount, 'f', 2); }

// Only an exact 0 becomes empty; 0.004 still shows as "0.00".
QString moneyTextOrEmpty(double amount) { return amount == 0.0 ? QString() : moneyText(amount); }

std::optional<double> parsePaymentAmount(const QString& text)
{
    const std::optional<double> amount = parseDecimal(text.trimmed());
    if (!amount || !rules::isMoneyAmount(*amount))
        return std::nullopt;
    return amount;
}

DayRange paymentDuePickerRange(const std::optional<QDate>& deadline, const QDate& today)
{
    DayRange range;
    range.first = QDate(2020, 1, 1);
    range.last = QDate(2100, 1, 1);
    // Without a deadline the picker opens 7 days from today. The clamp keeps the opening day
    // selectable: a deadline in 2019 opens on 1 January 2020.
    range.initial = std::clamp(deadline ? *deadline : today.addDays(7), range.first, range.last);
    return range;
}

QString paymentDeadlineText(const std::optional<QDate>& deadline)
{
    return deadline ? deadline->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("Termin płatności");
}

std::optional<SettlementAmounts> parseSettlementAmounts(const QString& revenueGross, const QString& powderCost,
                                                        const QString& laborCost, const QString& otherCost)
{
    // One bad field rejects all four, so a caller never receives partly read amounts.
    for (const QString* text : {&revenueGross, &powderCost, &laborCost, &otherCost}) {
        if (!isValidNonNegativeDecimal(*text))
            return std::nullopt;
    }
    SettlementAmounts amounts;
    // The fields have passed the check above, so the fallback to 0 serves the ones left empty.
    amounts.revenueGross = parseDecimal(revenueGross).value_or(0.0);
    amounts.powderCost = parseDecimal(powderCost).value_or(0.0);
    amounts.laborCost = parseDecimal(laborCost).value_or(0.0);
    amounts.otherCost = parseDecimal(otherCost).value_or(0.0);
    return amounts;
}

} // namespace tinctoria
