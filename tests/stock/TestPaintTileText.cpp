// What a paint tile says: numbers with a point and fixed decimals, the supplier's name, and how full the bar is.

#include "support/TestSupport.h"

#include "stock/PaintTileText.h"

#include <cmath>

namespace tinctoria {
namespace {

// Checks the texts and the bar level that a paint tile derives from a card. The card built here
// has no supplier and is not a primer; tests set those fields where they matter. The functions
// take the card, and for the supplier's label also the list of suppliers, and return a finished
// value.
Powder tileTextPaint(double kg, double minimum)
{
    Powder powder;
    powder.id = QStringLiteral("p");
    powder.name = QStringLiteral("Tiger Drylac");
    powder.ralColor = QStringLiteral("RAL 9005");
    powder.finish = QStringLiteral("Gładka matowa");
    powder.quantityKg = kg;
    powder.minimumKg = minimum;
    powder.unitCost = 45.5;
    return powder;
}

TEST(TestPaintTileText, LinesOfATile)
{
    Powder powder = tileTextPaint(12.5, 5);
    EXPECT_EQ(stockAmountLine(powder), QStringLiteral("12.5 kg dostępne • minimum 5.0 kg"));
    EXPECT_EQ(averagePriceLine(powder), QStringLiteral("Średnia cena zakupu: 45.50 zł/kg"));
    EXPECT_EQ(paintDescriptionLine(powder), QStringLiteral("Farby proszkowe • Tiger Drylac • Gładka matowa"));
    EXPECT_EQ(paintLayerKindText(powder), QStringLiteral("Farba nawierzchniowa"));
    powder.isPrimer = true;
    // Without a finish the line must end after the name, with no separator left hanging.
    powder.finish.clear();
    EXPECT_EQ(paintLayerKindText(powder), QStringLiteral("Farba podkładowa"));
    EXPECT_EQ(paintDescriptionLine(powder), QStringLiteral("Farby proszkowe • Tiger Drylac"));
    // Large numbers get no thousands separator; .891 rounds to .9.
    EXPECT_EQ(formatPointDecimal(1234567.891, 1), QStringLiteral("1234567.9"));
}

TEST(TestPaintTileText, SupplierLabel)
{
    PaintSupplier tiger;
    tiger.id = QStringLiteral("tiger");
    tiger.name = QStringLiteral("Tiger Coatings");
    PaintSupplier twin = tiger;
    // Two suppliers share an id here, and the first in the list wins.
    twin.name = QStringLiteral("Drugi o tym samym id");
    Powder powder = tileTextPaint(1, 1);
    EXPECT_EQ(supplierLabelFor(powder, {tiger}), QStringLiteral("Bez przypisanego dostawcy"));
    powder.supplierId = QStringLiteral("tiger");
    EXPECT_EQ(supplierLabelFor(powder, {tiger, twin}), QStringLiteral("Tiger Coatings"));
    // An id that matches no supplier reads the same as no supplier at all.
    powder.supplierId = QStringLiteral("deleted");
    EXPECT_EQ(supplierLabelFor(powder, {tiger}), QStringLiteral("Bez przypisanego dostawcy"));
}

TEST(TestPaintTileText, BarIsFullAtThreeTimesTheMinimum)
{
    // The level is the stock divided by three times the minimum, held between 0 and 1: 5 of 15 kg
    // is a third, 40 stops at 1 and -1 at 0. A minimum of 0 gives a full bar, even with no stock.
    const struct {
        double kg;
        double minimum;
        double fraction;
    } cases[] = {{5, 5, 1.0 / 3}, {15, 5, 1.0}, {40, 5, 1.0}, {0, 5, 0.0}, {3, 0, 1.0}, {0, 0, 1.0}, {-1, 5, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(stockBarFraction(tileTextPaint(c.kg, c.minimum)), c.fraction) << c.kg << " / " << c.minimum;
    // A NaN passes through ordinary limits unnoticed, so it has to end as an empty bar explicitly.
    EXPECT_EQ(stockBarFraction(tileTextPaint(std::nan(""), 5)), 0.0);
}

} // namespace
} // namespace tinctoria
