// The "Zakres usługi" rows of a saved order, the paint text of a layer and the one price of a rim renovation.

#include "support/TestSupport.h"

#include "orders/OrderServiceScope.h"

namespace tinctoria {
namespace {

// Every powder gets the same name, so the expected texts differ only through the colour and the
// finish.
Powder paint(const QString& id, const QString& ral, const QString& finish)
{
    Powder powder;
    powder.id = id;
    powder.name = QStringLiteral("Qualicoat");
    powder.ralColor = ral;
    powder.finish = finish;
    return powder;
}

// The second powder has no colour on purpose: its text must join the name and the finish directly,
// without an empty part between two bullets.
const QList<Powder> scopeStock{paint(QStringLiteral("a"), QStringLiteral("RAL 7016"), QStringLiteral("Mat")),
                               paint(QStringLiteral("b"), QString(), QStringLiteral("Połysk"))};

TEST(TestOrderServiceScope, PaintTextOfALayer)
{
    EXPECT_EQ(paintTextOf(QStringLiteral("a"), scopeStock), QStringLiteral("Qualicoat • RAL 7016 • Mat"));
    EXPECT_EQ(paintTextOf(QStringLiteral("b"), scopeStock), QStringLiteral("Qualicoat • Połysk"));
    // A layer with no powder chosen and a layer whose powder is no longer in the list get
    // different texts: the first still has to be assigned, the second has to be checked.
    EXPECT_EQ(paintTextOf(std::nullopt, scopeStock), QStringLiteral("Farba do przypisania z magazynu"));
    EXPECT_EQ(paintTextOf(QStringLiteral("removed"), scopeStock),
              QStringLiteral("Produkt niedostępny — sprawdź przypisanie"));
}

TEST(TestOrderServiceScope, RowsFollowTheOrdersServices)
{
    Order order;
    // The topcoat is turned off explicitly so that the order asks for no service at all, which
    // must give an empty list.
    order.requiresTopcoat = false;
    EXPECT_TRUE(serviceScopeRows(order, scopeStock).isEmpty());

    order.requiresStripping = order.requiresCncTurning = order.requiresSandblasting = true;
    order.requiresSurfacePreparation = order.requiresPrimer = order.requiresTopcoat = order.requiresClearcoat = true;
    // The three paint layers each take a different path: the primer's id is not in the stock, the
    // topcoat finds its powder through reservedPowderId, and the clearcoat has no id at all.
    order.primerPowderId = QStringLiteral("removed");
    order.reservedPowderId = QStringLiteral("a");
    // The list is compared as a whole, so the order of the rows counts as well as their text.
    // Services without a detail line have an empty second field.
    const QList<ServiceScopeRow> rows{
        {QStringLiteral("Odlakierowywanie felg"), QStringLiteral("Chemiczne usuwanie powłoki")},
        {QStringLiteral("Toczenie CNC"), {}},
        {QStringLiteral("Piaskowanie"), {}},
        {QStringLiteral("Przygotowanie elementu / szlifowanie"), {}},
        {QStringLiteral("Malowanie z podkładem"), QStringLiteral("Produkt niedostępny — sprawdź przypisanie")},
        {QStringLiteral("Malowanie kolorem"), QStringLiteral("Qualicoat • RAL 7016 • Mat")},
        {QStringLiteral("Lakier bezbarwny (klar)"), QStringLiteral("Farba do przypisania z magazynu")},
    };
    EXPECT_EQ(serviceScopeRows(order, scopeStock), rows);

    // On a rim renovation the preparation is the chemical stripping.
    Order rims;
    rims.isWheelRenovation = true;
    rims.requiresTopcoat = false;
    // Only the preparation flag is set, not requiresStripping, and the row still reads as
    // stripping. The same flag on the ordinary order above gives the preparation row instead.
    rims.requiresSurfacePreparation = true;
    EXPECT_EQ(serviceScopeRows(rims, scopeStock),
              (QList<ServiceScopeRow>{
                  {QStringLiteral("Odlakierowywanie felg"), QStringLiteral("Chemiczne usuwanie powłoki")}}));
}

TEST(TestOrderServiceScope, SinglePriceOfARimRenovation)
{
    // One order is changed step by step through this test, so each check depends on the values
    // left by the earlier ones.
    Order order;
    order.isWheelRenovation = true;
    // The billing mode picks the unit, a set of four rims here and a single piece further down.
    // addVat decides the ending: net when VAT is added, otherwise a note that none is.
    order.paintingBillingMode = QStringLiteral("set");
    order.paintingPricePerItem = 400.0;
    order.addVat = true;
    EXPECT_EQ(singlePriceLine(order, true),
              QStringLiteral("Jedna cena za całą usługę: 400.00 zł/kompl. (4 felgi) netto"));
    // With the second argument false the line is empty, even though the same order gives a price
    // just above.
    EXPECT_EQ(singlePriceLine(order, false), QString());

    order.paintingBillingMode = QStringLiteral("item");
    order.paintingPricePerItem = 99.5;
    order.addVat = false;
    EXPECT_EQ(singlePriceLine(order, true),
              QStringLiteral("Jedna cena za całą usługę: 99.50 zł/szt. (bez doliczania VAT)"));

    order.isInternal = true;
    EXPECT_EQ(singlePriceLine(order, true), QString());
    // The internal flag is cleared again so that the last check is empty only because the order is
    // no longer a rim renovation.
    order.isInternal = false;
    order.isWheelRenovation = false;
    EXPECT_EQ(singlePriceLine(order, true), QString());
}

} // namespace
} // namespace tinctoria
