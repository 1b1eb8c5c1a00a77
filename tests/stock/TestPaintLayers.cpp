// Paint categories and layers, which card suits which layer, how a card reads as a stock choice, grams as kg.

#include "support/TestSupport.h"

#include "stock/PaintLayers.h"

namespace tinctoria {
namespace {

// Checks the fixed lists of paint categories and layers, the choice of cards for a layer, and two
// text formats. The cards built here differ in id, primer flag and category, which are what the
// layer choice depends on in these tests. Results are compared as ordered lists, so a changed
// order fails just as a changed label does.
Powder card(const QString& id, bool primer, PaintCategory category)
{
    Powder powder;
    powder.id = id;
    powder.name = QStringLiteral("Proszek ") + id;
    powder.ralColor = QStringLiteral("RAL 9005");
    powder.quantityKg = 12.345;
    powder.isPrimer = primer;
    powder.category = category;
    return powder;
}

TEST(TestPaintLayers, LabelsInTheirFixedOrder)
{
    QStringList categories;
    for (const PaintCategory category : paintCategories())
        categories.append(paintCategoryLabel(category));
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Farby proszkowe"), QStringLiteral("Farby ciekłe"),
                                       QStringLiteral("Farby do felg"), QStringLiteral("Klar")}));
    QStringList layers;
    for (const PaintLayer layer : paintLayers())
        layers.append(paintLayerLabel(layer));
    EXPECT_EQ(layers, (QStringList{QStringLiteral("Podkład"), QStringLiteral("Kolor"), QStringLiteral("Klar")}));
}

TEST(TestPaintLayers, EachCardSuitsOneLayerAtMost)
{
    // Card "d" is both a primer and a clearcoat and appears under no layer. "b" shows that a
    // primer need not be of the powder category, and "e" that wheel paint counts as a topcoat.
    const QList<Powder> stock{card(QStringLiteral("a"), false, PaintCategory::powder),
                              card(QStringLiteral("b"), true, PaintCategory::liquid),
                              card(QStringLiteral("c"), false, PaintCategory::clearcoat),
                              card(QStringLiteral("d"), true, PaintCategory::clearcoat),
                              card(QStringLiteral("e"), false, PaintCategory::wheels)};
    const auto ids = [&stock](PaintLayer layer) {
        QStringList out;
        for (const Powder& powder : paintsForLayer(layer, stock))
            out.append(powder.id);
        return out;
    };
    EXPECT_EQ(ids(PaintLayer::topcoat), (QStringList{QStringLiteral("a"), QStringLiteral("e")}));
    EXPECT_EQ(ids(PaintLayer::primer), QStringList{QStringLiteral("b")});
    EXPECT_EQ(ids(PaintLayer::clearcoat), QStringList{QStringLiteral("c")});
}

TEST(TestPaintLayers, ChoiceTextAndGrams)
{
    // The card's 12.345 kg is rounded to two decimals and written with a point.
    EXPECT_EQ(stockPaintChoiceText(card(QStringLiteral("a"), false, PaintCategory::powder)),
              QStringLiteral("RAL 9005 • Proszek a (12.35 kg)"));
    // Grams are whole numbers, shown with a comma and three decimals: 7 is padded to "0,007", and
    // -1500 keeps its sign.
    EXPECT_EQ(formatGramsAsKg(1250), QStringLiteral("1,250"));
    EXPECT_EQ(formatGramsAsKg(0), QStringLiteral("0,000"));
    EXPECT_EQ(formatGramsAsKg(7), QStringLiteral("0,007"));
    EXPECT_EQ(formatGramsAsKg(-1500), QStringLiteral("-1,500"));
}

} // namespace
} // namespace tinctoria
