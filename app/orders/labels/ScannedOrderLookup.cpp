/*
 * Resolves scanned or typed text to orders, as a label first and as an order number otherwise.
 */
#include "orders/labels/ScannedOrderLookup.h"

#include "orders/labels/OrderQrPayload.h"

namespace tinctoria {

QList<Order> ordersForScannedText(const QList<Order>& orders, const QString& text, const QString& companyId)
{
    const std::optional<QString> id = parseOrderQrPayload(text, companyId);
    if (!id && text.contains(u':'))
        return {};
    const QString number = text.toLower();
    QList<Order> found;
    for (const Order& order : orders) {
        // The parsed id is already in lower case, so only the order's side is converted.
        if (id ? order.id.toLower() == *id : order.number.toLower() == number)
            found.append(order);
    }
    return found;
}

} // namespace tinctoria
