// The own-production form without a screen: the paints offered, what a save needs and the order it makes.

#include "support/TestSupport.h"

#include "orders/OwnProductionForm.h"

namespace tinctoria::test {
namespace {

// The name is built from the colour, which makes the expected label predictable: "RAL 9005" gives
// "Farba RAL 9005".
Powder paint(const char* id, const char* ral, bool primer, PaintCategory category, double kg = 12.5)
{
    Powder made;
    made.id = QString::fromUtf8(id);
    made.name = QStringLiteral("Farba ") + QString::fromUtf8(ral);
    made.ralColor = QString::fromUtf8(ral);
    made.quantityKg = kg;
    made.isPrimer = primer;
    made.category = category;
    return made;
}

// Only the last two are top coats. One is kept out by its primer flag although its category is
// powder, the other by its clear coat category. Both stand first, so choosing the first paint in
// stock would give a different result from choosing the first one offered.
const QList<Powder> stock{
    paint("primer", "RAL 7035", true, PaintCategory::powder), paint("clear", "Klar", false, PaintCategory::clearcoat),
    paint("black", "RAL 9005", false, PaintCategory::powder), paint("white", "RAL 9016", false, PaintCategory::liquid)};

// A fixed opening time with an odd hour and minute, so it shows whether a deadline keeps the time
// of day or drops it.
const Instant opened = *Instant::fromLocalFields(2026, 3, 10, 14, 25);

// A form that can be saved, typed the untidy way: spaces around the product and a decimal comma in
// the area. The tests that use it therefore also cover the cleaning of the text.
OwnProductionForm filled()
{
    OwnProductionForm form = OwnProductionForm::open(stock, opened);
    form.product = QStringLiteral("  Stojak na rowery ");
    form.pieces = QStringLiteral("3");
    form.area = QStringLiteral("1,75");
    return form;
}

TEST(TestOwnProductionForm, OffersTopCoatsOnlyAndChoosesTheFirst)
{
    const OwnProductionForm form = OwnProductionForm::open(stock, opened);
    QStringList offered;
    for (const Powder& p : form.paints)
        offered.append(p.id);
    // The liquid paint is offered next to the powder one, and the order of the stock is kept.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("black"), QStringLiteral("white")}));
    EXPECT_EQ(form.selectedPaint, QStringLiteral("black"));
    EXPECT_EQ(ownProductionPaintLabel(form.paints.first()), QStringLiteral("RAL 9005 • Farba RAL 9005 • 12.50 kg"));
}

TEST(TestOwnProductionForm, DeadlineIsAWeekAheadAndAPickedDayStartsAtMidnight)
{
    OwnProductionForm form = OwnProductionForm::open(stock, opened);
    // The starting deadline keeps the time of day: 10 March 14:25 becomes 17 March 14:25.
    EXPECT_EQ(form.dueAt, *Instant::fromLocalFields(2026, 3, 17, 14, 25));
    // Choosing a day by hand replaces the time as well, so the deadline becomes local midnight of
    // that day and not 14:25.
    form.setDueDay(QDate(2026, 4, 2));
    EXPECT_EQ(form.dueAt, *Instant::fromLocalFields(2026, 4, 2));
}

TEST(TestOwnProductionForm, SaveNeedsProductPiecesAreaAndPaint)
{
    struct Case {
        const char* label;
        const char* product;
        const char* pieces;
        const char* area;
        bool withPaint;
        bool passes;
    };
    // Two rows pass and each of the others breaks one field, so a failure points to one rule.
    // Pieces must be a whole number above zero, without letters after it. The area must be a
    // number above zero, with a comma or a point.
    const Case cases[] = {
        {"complete", "Stojak", "3", "1,75", true, true},
        {"area with a point", "Stojak", "3", "1.75", true, true},
        {"blank product", "   ", "3", "1,75", true, false},
        {"decimal pieces", "Stojak", "1,5", "1,75", true, false},
        {"lettered pieces", "Stojak", "3 szt", "1,75", true, false},
        {"no pieces", "Stojak", "0", "1,75", true, false},
        {"no area", "Stojak", "3", "0", true, false},
        {"lettered area", "Stojak", "3", "dużo", true, false},
        {"no paint", "Stojak", "3", "1,75", false, false},
    };
    for (const Case& c : cases) {
        // The first two paints in stock are the primer and the clear coat. A form opened with
        // these alone has no top coat to offer, so no paint is chosen and the save is refused.
        OwnProductionForm form =
            OwnProductionForm::open(c.withPaint ? stock : QList<Powder>{stock.at(0), stock.at(1)}, opened);
        form.product = QString::fromUtf8(c.product);
        form.pieces = QString::fromUtf8(c.pieces);
        form.area = QString::fromUtf8(c.area);
        const std::optional<OwnProductionInput> input = readOwnProductionForm(form, true);
        EXPECT_EQ(input.has_value(), c.passes) << c.label;
        if (input) {
            // Both passing rows describe the same area, once with a comma and once with a point,
            // so they must give the same number.
            EXPECT_DOUBLE_EQ(input->areaM2, 1.75) << c.label;
        }
    }
}

TEST(TestOwnProductionForm, WeightCountsOnlyWhileItsFieldIsShown)
{
    OwnProductionForm form = filled();
    form.weight = QStringLiteral("12,5");
    EXPECT_EQ(readOwnProductionForm(form, true)->weightKg, 12.5);
    // The text is still in the field, but with false it is ignored, so a weight typed before the
    // field was hidden does not reach the order.
    EXPECT_EQ(readOwnProductionForm(form, false)->weightKg, std::nullopt);
    form.weight.clear();
    // A blank weight does not stop the save. The form is still read, and only the weight stays
    // without a value.
    EXPECT_EQ(readOwnProductionForm(form, true)->weightKg, std::nullopt);
}

TEST(TestOwnProductionForm, BuildsAnInternalOrderWithoutCustomerPriceOrPayment)
{
    OwnProductionForm form = filled();
    // The form starts with the black paint, so the colour and the reserved paint checked below
    // prove that the choice was followed.
    form.selectedPaint = QStringLiteral("white");
    form.notes = QStringLiteral(" Na targi \n");
    const std::optional<OwnProductionInput> input = readOwnProductionForm(form, true);
    ASSERT_TRUE(input);
    // Received 35 minutes after the form was opened. The order's deadline must still be the one in
    // the form, 17 March 14:25, and not a week counted again from this time.
    const Instant received = *Instant::fromLocalFields(2026, 3, 10, 15, 0);
    // The ids, the number, the time, the name and the kilograms come from the caller, which makes
    // the whole order predictable. The reserved 0.438 kg is taken over as given.
    const Order order = buildOwnProductionOrder(*input, QStringLiteral("order-1"), QStringLiteral("ZL/2026/0007"),
                                                QStringLiteral("item-1"), received, QStringLiteral("Anna"), 0.438);
    EXPECT_EQ(order.id, QStringLiteral("order-1"));
    EXPECT_EQ(order.number, QStringLiteral("ZL/2026/0007"));
    EXPECT_TRUE(order.isInternal);
    EXPECT_TRUE(order.customerId.isEmpty());
    EXPECT_TRUE(order.walkInName.isEmpty());
    EXPECT_EQ(order.paymentStatus, QStringLiteral("not_applicable"));
    EXPECT_EQ(order.status, OrderStatus::accepted);
    EXPECT_EQ(order.itemName, QStringLiteral("Stojak na rowery"));
    EXPECT_EQ(order.quantity, 3);
    // The area is carried over as typed and not multiplied by the three pieces, which would give
    // 5.25.
    EXPECT_DOUBLE_EQ(order.areaM2, 1.75);
    EXPECT_EQ(order.ralColor, QStringLiteral("RAL 9016"));
    EXPECT_EQ(order.notes, QStringLiteral("Na targi"));
    EXPECT_EQ(order.acceptedByName, QStringLiteral("Anna"));
    EXPECT_EQ(order.receivedAt, received);
    EXPECT_EQ(order.dueAt, form.dueAt);
    EXPECT_EQ(order.reservedPowderId, QStringLiteral("white"));
    EXPECT_DOUBLE_EQ(order.reservedPowderKg, 0.438);
    EXPECT_TRUE(order.requiresTopcoat);
    // The top coat is the only work on the order; one service switched on by mistake makes this
    // whole expression true.
    EXPECT_FALSE(order.requiresPrimer || order.requiresClearcoat || order.requiresSandblasting
                 || order.requiresSurfacePreparation || order.isWheelRenovation);
    EXPECT_EQ(order.revenueGross, 0.0);
    EXPECT_FALSE(order.addVat);
    // Asserted because first() needs an item. That single item repeats the order's product,
    // pieces, area and colour.
    ASSERT_EQ(order.items.size(), 1);
    const OrderItem& item = order.items.first();
    EXPECT_EQ(item.id, QStringLiteral("item-1"));
    EXPECT_EQ(item.name, QStringLiteral("Stojak na rowery"));
    EXPECT_EQ(item.quantity, 3);
    EXPECT_DOUBLE_EQ(item.areaM2, 1.75);
    EXPECT_EQ(item.ralColor, QStringLiteral("RAL 9016"));
    EXPECT_EQ(item.shape, QStringLiteral("manual"));
}

} // namespace
} // namespace tinctoria::test
