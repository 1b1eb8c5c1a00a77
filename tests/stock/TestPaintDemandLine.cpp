// What a paint demand line derives from its entries and its paint: stock and shortage in grams, distinct orders,
// unknown usages, whether it needs attention, its layer names and title.

#include "support/TestSupport.h"

#include "stock/PaintDemandLine.h"

namespace tinctoria {
namespace {

// Fills demand lines by hand, without computePaintDemand, and checks the values a line works out
// from its paint and entries. The tests change the paint or the entries of one line and ask again,
// so the answers must follow the current fields.
PaintDemandEntry entry(const QString& orderId, std::optional<qint64> grams, PaintLayer layer = PaintLayer::topcoat)
{
    PaintDemandEntry out;
    out.orderId = orderId;
    out.orderNumber = orderId;
    out.layer = layer;
    out.neededGrams = grams;
    return out;
}

Powder paint(double kg)
{
    Powder powder;
    powder.id = QStringLiteral("p");
    powder.name = QStringLiteral("Antracyt");
    powder.ralColor = QStringLiteral("RAL 7016");
    // A finish of blanks only must be left out of the title, which then ends after the name.
    powder.finish = QStringLiteral(" ");
    powder.quantityKg = kg;
    return powder;
}

TEST(TestPaintDemandLine, StockShortageAndOrders)
{
    PaintDemandLine line;
    line.powder = paint(2.0);
    // Two layers of one order: the grams add up to 1500 + 600 = 2100, but the order counts once.
    line.entries = {entry(QStringLiteral("A"), 1500), entry(QStringLiteral("A"), 600)};
    EXPECT_EQ(line.knownNeedGrams(), 2100);
    EXPECT_EQ(line.stockGrams(), 2000);
    EXPECT_EQ(line.shortageGrams(), 100);
    EXPECT_EQ(line.orderCount(), 1);
    EXPECT_TRUE(line.needsAttention());
    EXPECT_EQ(line.title(), QStringLiteral("RAL 7016 • Antracyt"));

    // 2099.9999 g is cut to 2099 g, which leaves 1 g short.
    line.powder = paint(2.0999999);
    EXPECT_EQ(line.stockGrams(), 2099); // a part of a gram is not stock
    EXPECT_EQ(line.shortageGrams(), 1);
    line.powder = paint(5.0);
    EXPECT_EQ(line.shortageGrams(), 0);
    EXPECT_FALSE(line.needsAttention());

    // The stock still covers the known need, so the unknown usage alone calls for attention.
    line.entries.append(entry(QStringLiteral("B"), std::nullopt));
    EXPECT_EQ(line.unknownUsageCount(), 1);
    EXPECT_TRUE(line.needsAttention());
}

TEST(TestPaintDemandLine, MissingPaintLine)
{
    PaintDemandLine line;
    // The clear coat is added first, yet the names come out in the order of the layers.
    line.entries = {entry(QStringLiteral("A"), 100, PaintLayer::clearcoat), entry(QStringLiteral("B"), 100)};
    EXPECT_EQ(line.stockGrams(), std::nullopt);
    EXPECT_EQ(line.shortageGrams(), std::nullopt);
    EXPECT_TRUE(line.needsAttention());
    EXPECT_EQ(line.layerNames(), QStringLiteral("Kolor / Klar"));
    EXPECT_EQ(line.title(), QStringLiteral("Kolor / Klar — farba do przypisania"));
    // A colour replaces the general words about a paint to assign.
    line.colourText = QStringLiteral("RAL 3020");
    EXPECT_EQ(line.title(), QStringLiteral("Kolor / Klar — RAL 3020"));
}

} // namespace
} // namespace tinctoria
