/*
 * Derives every order and card from its loop index alone, so each run measures the same data.
 * Orders refer to cards only by the id text "powder-N", so the two lists match as long as both
 * take N from 0 up to powderCount. Remainders of the index pick the special cases.
 */
#pragma once
// A large workshop for the paint demand's benchmarks: 10,000 orders of 3 items each (a tenth painted already) against
// 2,000 paint cards of 50 suppliers.

#include "records/Order.h"
#include "records/Powder.h"

#include <QList>

namespace tinctoria::bench {

inline constexpr int orderCount = 10000;
// Keep this a multiple of 10: orders find primer and clearcoat cards by the last digit of N, which
// wrapping at this count must not change.
inline constexpr int powderCount = 2000;
inline constexpr int supplierCount = 50;

inline QList<Powder> stockCards()
{
    QList<Powder> powders;
    powders.reserve(powderCount);
    for (int i = 0; i < powderCount; ++i) {
        Powder powder;
        powder.id = QStringLiteral("powder-%1").arg(i);
        powder.name = QStringLiteral("Proszek %1").arg(i);
        powder.ralColor = QStringLiteral("RAL %1").arg(1000 + i % 9000);
        powder.finish = i % 3 == 0 ? QStringLiteral("Mat") : QStringLiteral("Połysk");
        // From 0 to 29.25 kg; remainders 0, 1 and 2 (0, 0.75 and 1.5 kg) fall below the minimum.
        powder.quantityKg = double(i % 40) * 0.75;
        powder.minimumKg = 2.0;
        powder.isPrimer = i % 10 == 1;
        powder.category = i % 10 == 2 ? PaintCategory::clearcoat : PaintCategory::powder;
        if (i % 4 != 0)
            powder.supplierId = QStringLiteral("supplier-%1").arg(i % supplierCount);
        powders.append(powder);
    }
    return powders;
}

inline QList<Order> workshopOrders()
{
    QList<Order> orders;
    orders.reserve(orderCount);
    for (int i = 0; i < orderCount; ++i) {
        Order order;
        order.id = QStringLiteral("order-%1").arg(i);
        order.number = QStringLiteral("ZL/2025/%1").arg(i, 5, 10, QLatin1Char('0'));
        order.status = i % 10 == 9 ? OrderStatus::painted : OrderStatus::accepted;
        order.isInternal = i % 20 == 0;
        order.isWheelRenovation = i % 7 == 0;
        order.requiresPrimer = i % 3 == 0;
        // Order 250 gives 2501 % 2000 = 501, a primer card. Orders that need no primer carry an id
        // too; only requiresPrimer tells them apart.
        order.primerPowderId = QStringLiteral("powder-%1").arg((i * 10 + 1) % powderCount);
        order.requiresClearcoat = i % 5 == 0;
        order.clearcoatPowderId = QStringLiteral("powder-%1").arg((i * 10 + 2) % powderCount);
        // Every eleventh order still waits for its top coat paint.
        if (i % 11 != 0)
            order.reservedPowderId = QStringLiteral("powder-%1").arg(i % powderCount);
        // Skipping multiples of 6 leaves no due date in January or July; days stop at 28, which
        // every month has.
        if (i % 6 != 0)
            order.dueAt = Instant::fromLocalFields(2026, 1 + i % 12, 1 + i % 28);
        // In every thirteenth order the third item has an area of 0.
        QList<OrderItem> items;
        for (int k = 0; k < 3; ++k)
            items.append(OrderItem{QStringLiteral("item-%1-%2").arg(i).arg(k),
                                   QStringLiteral("Brama przesuwna"),
                                   k + 1,
                                   i % 13 == 0 && k == 2 ? 0.0 : 1.375 * (k + 1),
                                   QStringLiteral("RAL %1").arg(1000 + i % 9000),
                                   QStringLiteral("manual"),
                                   {},
                                   {}});
        Order::Changes changes;
        changes.items = items;
        orders.append(order.copyWith(changes));
    }
    return orders;
}

} // namespace tinctoria::bench
