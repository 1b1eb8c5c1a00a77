// The paint demand is recomputed by the screens that show it on every change of the store, so it must stay well
// inside a frame over a large workshop: 10,000 orders of 3 items each against 2,000 paint cards. The backend's
// report of the same workshop is read once per fetch.

#include "PaintDemandWorkshop.h"

#include "stock/PaintDemand.h"
#include "stock/PaintDemandReport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;

using bench::stockCards;
using bench::supplierCount;
using bench::workshopOrders;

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
