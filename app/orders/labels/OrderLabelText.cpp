/*
 * Chooses the customer and RAL wording of a label, with a fixed text where nothing is left to
 * print.
 */
#include "orders/labels/OrderLabelText.h"

namespace tinctoria {

QString orderLabelTextLines(const Order& order, const std::optional<QString>& customerName)
{
    if (order.isInternal)
        return QStringLiteral("Produkcja własna");
    // A given but blank name does not fall back to the walk-in name.
    const QString name = (customerName ? *customerName : order.walkInName).simplified();
    return name.isEmpty() ? QStringLiteral("Brak nazwy klienta") : name;
}

QString orderLabelRalText(const Order& order)
{
    const QString ral = order.ralColor.trimmed();
    return ral.isEmpty() ? QStringLiteral("RAL: nie podano") : ral;
}

} // namespace tinctoria
