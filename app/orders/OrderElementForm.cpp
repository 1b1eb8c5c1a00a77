/*
 * Converts an order element to dialog texts and back, and picks the element whose area should be
 * filled in. Numbers that cannot be read get fallback values, while an empty name or a readable
 * number out of range refuses the element.
 */
#include "orders/OrderElementForm.h"

#include "base/Validation.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tinctoria {

QString plainAreaText(double areaM2)
{
    QString text = QString::number(areaM2, 'g', QLocale::FloatingPointShortest);
    // A tiny area such as 0.00001 is written "1e-05", where an added ".0" would spoil the number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString calculatedAreaText(double areaM2) { return QString::number(areaM2, 'f', 3); }

OrderElementFields initialElementFields(const std::optional<OrderItem>& existing)
{
    if (!existing)
        return {QString(), QStringLiteral("1"), QString(), QStringLiteral("RAL ")};
    return {existing->name, QString::number(existing->quantity), plainAreaText(existing->areaM2), existing->ralColor};
}

std::optional<OrderItem> elementFromFields(const OrderElementFields& fields, const std::optional<OrderItem>& existing)
{
    bool quantityRead = false;
    qint64 quantity = fields.quantity.trimmed().toLongLong(&quantityRead);
    if (!quantityRead)
        quantity = 1;
    // "inf" or "nan" read as numbers but name no area; they count as unreadable rather than reach the data file.
    double area = parseDecimal(fields.area).value_or(0.0);
    if (!std::isfinite(area))
        area = 0.0;
    const QString name = fields.name.trimmed();
    // Runs after the fallbacks: quantity "abc" passes as 1, but "0" is refused, as is area "-1".
    if (name.isEmpty() || quantity < 1 || area < 0.0)
        return std::nullopt;
    OrderItem item;
    item.id = existing ? existing->id : QString();
    item.name = name;
    item.quantity = quantity;
    item.areaM2 = area;
    item.ralColor = fields.ral.trimmed();
    item.shape = QStringLiteral("manual");
    return item;
}

std::optional<OrderItem> elementMissingArea(const Order& order)
{
    if (order.items.isEmpty())
        return std::nullopt;
    // The negated comparison also catches an area that is not a number, which a test for "<= 0"
    // would miss.
    const auto missing = std::find_if(order.items.cbegin(), order.items.cend(),
                                      [](const OrderItem& item) { return !(item.areaM2 > 0.0); });
    return missing != order.items.cend() ? *missing : order.items.first();
}

} // namespace tinctoria
