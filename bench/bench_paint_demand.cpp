// The paint demand is recomputed by the screens that show it on every change of the store, so it must stay well
// inside a frame over a large workshop: 10,000 orders of 3 items each against 2,000 paint cards. The backend's
// report of the same workshop is read once per fetch.

#include "stock/PaintDemand.h"
#include "stock/PaintDemandReport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;

constexpr int orderCount = 10000;
constexpr int powderCount = 2000;
constexpr int supplierCount = 50;

QList<Powder> stockCards()
{
    QList<Powder> powders;
    powders.reserve(powderCount);
    for (int i = 0; i < powderCount; ++i) {
        Powder powder;
        powder.id = QStringLiteral("powder-%1").arg(i);
        powder.name = QStringLiteral("Proszek %1").arg(i);
        powder.ralColor = QStringLiteral("RAL %1").arg(1000 + i % 9000);
        powder.finish = i % 3 == 0 ? QStringLiteral("Mat") : QStringLiteral("Połysk");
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

QList<Order> workshopOrders()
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
        order.primerPowderId = QStringLiteral("powder-%1").arg((i * 10 + 1) % powderCount);
        order.requiresClearcoat = i % 5 == 0;
        order.clearcoatPowderId = QStringLiteral("powder-%1").arg((i * 10 + 2) % powderCount);
        // Every eleventh order still waits for its top coat paint.
        if (i % 11 != 0)
            order.reservedPowderId = QStringLiteral("powder-%1").arg(i % powderCount);
        if (i % 6 != 0)
            order.dueAt = Instant::fromLocalFields(2026, 1 + i % 12, 1 + i % 28);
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

// As the device's report passes them: a tenth of the orders painted already, the suppliers' names.
PaintDemandOptions localOptions(const QList<Order>& orders)
{
    PaintDemandOptions options;
    for (qsizetype i = 0; i < orders.size(); i += 10)
        options.excludedOrderIds.insert(orders[i].id);
    for (int i = 0; i < supplierCount; ++i)
        options.supplierNames.insert(QStringLiteral("supplier-%1").arg(i), QStringLiteral("Dostawca %1").arg(i));
    return options;
}

void computeTheWorkshopsDemand(benchmark::State& state)
{
    const QList<Order> orders = workshopOrders();
    const QList<Powder> powders = stockCards();
    const PaintDemandOptions options = localOptions(orders);
    qsizetype lineCount = 0;
    for (auto _ : state) {
        const PaintDemandSummary summary = computePaintDemand(orders, powders, 0.25, 0.35, options);
        lineCount = summary.lines.size();
        benchmark::DoNotOptimize(summary);
    }
    state.counters["lines"] = double(lineCount);
    state.SetItemsProcessed(state.iterations() * orders.size());
}

// The backend's answer for the same workshop, as company_paint_demand writes it.
Json serverAnswer(const QList<Order>& orders, const QList<Powder>& powders)
{
    Json list = Json::array();
    for (const Order& order : orders) {
        if (order.status != OrderStatus::accepted)
            continue;
        list.push_back(Json{{"id", json::utf8(order.id)},
                            {"number", json::utf8(order.number)},
                            {"item", json::utf8(order.itemName)},
                            {"quantity", order.quantity},
                            {"area", order.areaM2},
                            {"ral", json::utf8(order.ralColor)},
                            {"due", json::value(order.dueAt)},
                            {"internal", order.isInternal},
                            {"wheels", order.isWheelRenovation},
                            {"primer", order.requiresPrimer},
                            {"topcoat", order.requiresTopcoat},
                            {"clearcoat", order.requiresClearcoat},
                            {"area_incomplete", order.isAreaIncomplete()},
                            {"primer_id", json::value(order.primerPowderId)},
                            {"topcoat_id", json::value(order.reservedPowderId)},
                            {"clearcoat_id", json::value(order.clearcoatPowderId)}});
    }
    Json paints = Json::array();
    for (const Powder& powder : powders) {
        Json paint = powder.toJson();
        paint.erase("sampleImageBase64");
        paints.push_back(paint);
    }
    Json suppliers = Json::object();
    for (int i = 0; i < supplierCount; ++i)
        suppliers[json::utf8(QStringLiteral("supplier-%1").arg(i))] = json::utf8(QStringLiteral("Dostawca %1").arg(i));
    return Json{{"company_id", "company-1"},
                {"at", "2026-05-01T08:30:00.123456+00:00"},
                {"orders", list},
                {"powders", paints},
                {"kg_per_m2", 0.25},
                {"kg_per_wheel", 0.35},
                {"suppliers", suppliers}};
}

void readTheBackendsReport(benchmark::State& state)
{
    const Json answer = serverAnswer(workshopOrders(), stockCards());
    qsizetype lineCount = 0;
    for (auto _ : state) {
        const PaintDemandReport report = PaintDemandReport::fromServer(answer);
        lineCount = report.summary.lines.size();
        benchmark::DoNotOptimize(report);
    }
    state.counters["lines"] = double(lineCount);
}

} // namespace

BENCHMARK(computeTheWorkshopsDemand)->Unit(benchmark::kMillisecond);
BENCHMARK(readTheBackendsReport)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
