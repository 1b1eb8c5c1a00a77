#pragma once
// Accepted orders against the sample paint stock, for the paint demand page, the reorder page and their gallery:
// two paints of "Tiger Coatings Polska" short (RAL 7016 by 2,5 kg, RAL 9005 by 5 kg), one with enough stock, and a
// top coat without a paint.

#include "support/PaintStockFixture.h"

#include "records/Order.h"

namespace tinctoria::test {

inline Order demandOrder(const QString& number, double areaM2, std::optional<QString> paintId,
                         const QString& item = QStringLiteral("Brama przesuwna"))
{
    Order order;
    order.id = QStringLiteral("0rder-") + number.right(4);
    order.number = number;
    order.itemName = item;
    order.quantity = 1;
    order.areaM2 = areaM2;
    order.ralColor = QStringLiteral("RAL 3020");
    order.reservedPowderId = std::move(paintId);
    return order;
}

// The stock of PaintStockFixture with the orders; `extra` keys replace the defaults.
inline Json paintDemandData(const Json& extra = Json::object())
{
    const QList<Powder> paints = samplePaints(); // grey 7016, primer 7035, black 9005, silver 9006, white 9010
    Json data = paintStockData(true);
    data["orders"] = Json::array({
        demandOrder(QStringLiteral("ZL/2026/0101"), 20, paints[0].id).toJson(),                         // 5 kg of 2,5
        demandOrder(QStringLiteral("ZL/2026/0102"), 8, paints[4].id, QStringLiteral("Felgi")).toJson(), // 2 of 5
        demandOrder(QStringLiteral("ZL/2026/0103"), 120, paints[2].id).toJson(),                        // 30 kg of 25
        demandOrder(QStringLiteral("ZL/2026/0104"), 6, std::nullopt, QStringLiteral("Balustrada")).toJson(),
    });
    for (auto it = extra.begin(); it != extra.end(); ++it)
        data[it.key()] = it.value();
    return data;
}

} // namespace tinctoria::test
