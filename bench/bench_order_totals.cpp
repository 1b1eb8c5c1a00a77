// Order lists and cards price every shown order and run its planned paint check whenever the store changes, so
// both must stay cheap over a large workshop: 10,000 orders of 5 items each against 300 stock cards.

#include "records/OrderPricing.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;

constexpr int orderCount = 10000;
// Must stay a multiple of 10. The remainders in workshopOrders() then keep the last digit, which
// decides whether a card is a primer or a clear coat.
constexpr int powderCount = 300;

// Cards ending in 1 are primers, those ending in 2 clear coats, 30 of each; the others are
// ordinary powders.
QList<Powder> stockCards()
{
    QList<Powder> powders;
    for (int i = 0; i < powderCount; ++i) {
        Powder powder;
        powder.id = QStringLiteral("powder-%1").arg(i);
        powder.name = QStringLiteral("Proszek %1").arg(i);
        powder.ralColor = QStringLiteral("RAL %1").arg(1000 + i);
        powder.quantityKg = double(i % 40) * 0.75;
        powder.minimumKg = 2.0;
        powder.isPrimer = i % 10 == 1;
        powder.category = i % 10 == 2 ? PaintCategory::clearcoat : PaintCategory::powder;
        powders.append(powder);
    }
    return powders;
}

// Each layer and service is switched on by its own divisor, so the orders range from plain
// painting (order 1) to all four extras together (order 0 and every 60th after it). Prices and
// card ids are filled in even where the layer is off.
QList<Order> workshopOrders()
{
    QList<Order> orders;
    orders.reserve(orderCount);
    for (int i = 0; i < orderCount; ++i) {
        Order order;
        order.id = QStringLiteral("order-%1").arg(i);
        order.number = QStringLiteral("ZL/2025/%1").arg(i, 4, 10, QLatin1Char('0'));
        order.status = i % 4 == 3 ? OrderStatus::painted : OrderStatus::accepted;
        order.isWheelRenovation = i % 7 == 0;
        // Wheel orders are billed by the set and the others by area.
        order.paintingBillingMode = order.isWheelRenovation ? QStringLiteral("set") : QStringLiteral("m2");
        order.paintingPricePerM2 = 38.5 + i % 13;
        order.paintingPricePerItem = 180.0 + i % 11;
        order.addVat = i % 2 == 0;
        order.requiresPrimer = i % 3 == 0;
        // Primer is required when i % 3 == 0, and every second such order is billed by item, the
        // others by m². Sandblasting is split the same way between hours and m².
        order.primerBillingMode = i % 6 == 0 ? QStringLiteral("item") : QStringLiteral("m2");
        order.primerPricePerM2 = 12.25;
        order.primerPricePerItem = 7.5;
        // Always lands on a primer card: order 31 gives 311 % 300 = 11, and card 11 is a primer.
        // The clear coat id below works alike with the digit 2.
        order.primerPowderId = QStringLiteral("powder-%1").arg((i * 10 + 1) % powderCount);
        order.requiresClearcoat = i % 5 == 0;
        order.clearcoatPricePerM2 = 14.99;
        order.clearcoatPowderId = QStringLiteral("powder-%1").arg((i * 10 + 2) % powderCount);
        order.requiresSandblasting = i % 4 == 0;
        order.sandblastingBillingMode = i % 8 == 0 ? QStringLiteral("hour") : QStringLiteral("m2");
        order.sandblastingPricePerM2 = 20.0;
        order.sandblastingHourlyRate = 120.0;
        order.sandblastingHours = 1.25;
        order.requiresSurfacePreparation = i % 6 == 0;
        order.surfacePreparationPricePerM2 = 8.0;
        order.reservedPowderId = QStringLiteral("powder-%1").arg(i % powderCount);
        QList<OrderItem> items;
        // OrderItem is filled by position, so these values must follow the order of its fields.
        // The five items add up to 15 pieces and 20.625 m².
        for (int k = 0; k < 5; ++k)
            items.append(OrderItem{QStringLiteral("item-%1-%2").arg(i).arg(k),
                                   QStringLiteral("Brama przesuwna"),
                                   k + 1,
                                   1.375 * (k + 1),
                                   QStringLiteral("RAL 7016"),
                                   QStringLiteral("manual"),
                                   {},
                                   {}});
        Order::Changes changes;
        changes.items = items;
        orders.append(order.copyWith(changes));
    }
    return orders;
}

// The check scans the coating runs for the order, so their number is the benchmark's argument.
QList<CoatingRecord> coatingRuns(const QList<Order>& orders, qsizetype count)
{
    QList<CoatingRecord> records;
    for (qsizetype i = 0; i < count; ++i) {
        // Takes every fourth order, so 2,500 runs cover 2,500 different orders, all of them
        // accepted. More runs would wrap round to order 0 again. The list must not be empty when
        // count is above zero, since its size is the divisor.
        const Order& order = orders[(i * 4) % orders.size()];
        records.append(CoatingRecord{order.id, {}, order.areaM2, 1.5});
    }
    return records;
}

void plannedPaintUsageOfEveryOrder(benchmark::State& state)
{
    const QList<Order> orders = workshopOrders();
    const QList<Powder> powders = stockCards();
    const QList<CoatingRecord> records = coatingRuns(orders, qsizetype(state.range(0)));
    qsizetype rowCount = 0;
    for (auto _ : state) {
        // Reset in every iteration so that the counter reports the rows of one pass, not of the
        // whole run.
        rowCount = 0;
        for (const Order& order : orders)
            rowCount += plannedPaintUsage(order, powders, records, 0.25, 0.35).size();
        benchmark::DoNotOptimize(rowCount);
    }
    state.counters["rows"] = double(rowCount);
    // Makes the library report a rate in orders per second, beside the time of a full pass.
    state.SetItemsProcessed(state.iterations() * orders.size());
}

// Prices every order once per iteration: net plus VAT.
void totalsOfEveryOrder(benchmark::State& state)
{
    const QList<Order> orders = workshopOrders();
    double grossSum = 0.0;
    for (auto _ : state) {
        grossSum = 0.0;
        // Each order is rounded by itself before it is added: two orders of 10.004 give 20.00,
        // whereas rounding their sum would give 20.01.
        for (const Order& order : orders)
            grossSum += roundToGrosze(netTotal(order) + vatTotal(order));
        benchmark::DoNotOptimize(grossSum);
    }
    // The orders are the same in every run, so this sum changes only if the pricing itself does.
    state.counters["grossSum"] = grossSum;
    state.SetItemsProcessed(state.iterations() * orders.size());
}

} // namespace

// Runs twice, with no coating runs and with 2,500. The difference between the two is the cost of
// looking through the runs: 10,000 orders against 2,500 records make up to 25 million comparisons
// a pass.
BENCHMARK(plannedPaintUsageOfEveryOrder)->Arg(0)->Arg(2500)->Unit(benchmark::kMillisecond);
BENCHMARK(totalsOfEveryOrder)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
