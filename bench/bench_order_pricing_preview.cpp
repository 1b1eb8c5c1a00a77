// The new-order editor works its price preview, layer totals, consumption lines and low-stock rows out again on
// every keystroke. An order of 50 elements with primer, top coat and clear coat against 300 stock cards.

#include "orders/PricePreview.h"
#include "orders/PricingPaintPlan.h"
#include "records/OrderItem.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;

constexpr int elementCount = 50;
// Must stay above 282, the highest card number the pricing below refers to.
constexpr int powderCount = 300;

// Of every ten cards, number 1 is a primer, number 2 a clear coat and the rest ordinary powders.
// Stock runs from 0 to 29.25 kg in steps of 0.75 and starts again every 40 cards, so the first
// three of each 40 lie below the 2 kg minimum.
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

QList<OrderItem> elements()
{
    QList<OrderItem> items;
    for (int i = 0; i < elementCount; ++i) {
        OrderItem item;
        item.name = QStringLiteral("Element %1").arg(i);
        item.quantity = 1 + i % 4;
        item.areaM2 = 0.35 + 0.01 * i;
        items.append(item);
    }
    return items;
}

// Measures one keystroke in the painting price field: the totals, the preview, the five texts and
// the stock warnings are all worked out from scratch, while the cards and elements are built once
// before the loop.
void recomputePreview(benchmark::State& state)
{
    const QList<Powder> powders = stockCards();
    const QList<OrderItem> items = elements();
    NewOrderPricing pricing;
    pricing.paintingPrice = QStringLiteral("42,5");
    pricing.primer = pricing.clearcoat = pricing.sandblasting = true;
    pricing.primerPrice = QStringLiteral("12");
    // The three chosen cards match their layers (281 a primer, 282 a clear coat, 280 an ordinary
    // powder) and hold 0.75, 1.5 and 0 kg, all under the minimum. They also sit near the end of
    // the list, so a search from the front passes most of it.
    pricing.primerPowderId = QStringLiteral("powder-281");
    pricing.topcoatPowderId = QStringLiteral("powder-280");
    pricing.clearcoatPowderId = QStringLiteral("powder-282");
    pricing.clearcoatMode = QStringLiteral("item");
    pricing.clearcoatPrice = QStringLiteral("4.75");
    pricing.sandblastingMode = QStringLiteral("hour");
    pricing.sandblastingPrice = QStringLiteral("120");
    pricing.sandblastingHours = QStringLiteral("3,5");
    const PaintNorms norms{0.25, 0.35};
    // The field's text as it grows while "42,5" is typed, including the unfinished "42,". The loop
    // goes round these four.
    const QString prices[] = {QStringLiteral("4"), QStringLiteral("42"), QStringLiteral("42,"), QStringLiteral("42,5")};
    int keystroke = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        pricing.paintingPrice = prices[keystroke++ % 4];
        // The totals the rest of the form hands in: the first element and the further ones.
        OrderQuantities quantities;
        // Areas are added as they stand, not multiplied by the quantity: the 50 elements come to
        // 123 pieces and 29.75 m².
        for (const OrderItem& item : items) {
            quantities.totalQuantity += item.quantity;
            quantities.totalArea += item.areaM2;
        }
        const PricePreview preview = pricePreview(pricing, quantities);
        const QString texts[] = {primerTotalText(pricing, quantities), clearcoatTotalText(pricing, quantities),
                                 topcoatConsumptionText(quantities, norms), primerConsumptionText(quantities, norms),
                                 clearcoatConsumptionText(quantities, norms)};
        QStringList warnings;
        for (const PaintPlanRow& row : lowPaintStockRows(pricing, quantities, powders, norms))
            warnings.append(describePaintAvailability(row));
        // Summed over all iterations because the number of lines may differ between the four price
        // texts; the counter below divides it into an average per keystroke.
        shown += preview.lines.size() + warnings.size() + qsizetype(std::size(texts));
        benchmark::DoNotOptimize(preview.grossGrosze);
    }
    state.counters["linesShown"] = double(shown) / double(state.iterations());
}

} // namespace

BENCHMARK(recomputePreview)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
