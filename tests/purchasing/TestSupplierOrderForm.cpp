/*
 * Covers the form that turns ticked paints and extra colours into one supplier order: text lines
 * for the message and matching purchase order drafts. Two checks stand before build: canSubmit
 * asks whether anything is chosen, and quantityError whether the ticked paints have usable
 * quantities. The quantity texts are kept apart from the ticks, so a text may exist for a paint
 * that is not ordered. singlePaintOrder reaches the same kind of result for one paint without a
 * form.
 */
#include "purchasing/SupplierOrderForm.h"

#include "support/TestSupport.h"

namespace tinctoria::test {
namespace {

// The name is derived from the id, so an expected line such as "Farba p1 • …" shows which paint it
// came from. The category is left at its default, which the lines print as "Farby proszkowe".
Powder paint(const QString& id, const QString& ral)
{
    Powder p;
    p.id = id;
    p.name = QStringLiteral("Farba ") + id;
    p.ralColor = ral;
    p.finish = QStringLiteral("Mat");
    return p;
}

// The count sits behind a shared pointer, so copies of the returned function continue one
// sequence. Each call of counter() starts a new one at "id-1".
std::function<QString()> counter()
{
    auto next = std::make_shared<int>(0);
    return [next]() -> QString { return QStringLiteral("id-") + QString::number(++*next); };
}

TEST(TestSupplierOrderForm, MainButtonNeedsATickedPaintOrAColour)
{
    SupplierOrderSheetForm form;
    EXPECT_FALSE(form.canSubmit());
    // A typed quantity alone chooses nothing; the paint must also be ticked.
    form.quantityTexts.insert(QStringLiteral("p1"), QStringLiteral("3"));
    EXPECT_FALSE(form.canSubmit());
    form.selectedPaintIds.insert(QStringLiteral("p1"));
    EXPECT_TRUE(form.canSubmit());
    form.selectedPaintIds.clear();
    // With the ticks cleared, an extra colour is enough by itself. The values are the colour, the
    // kilograms and the finish.
    form.extraColors.append({QStringLiteral("RAL 7016"), 25, QStringLiteral("Mat")});
    EXPECT_TRUE(form.canSubmit());
}

TEST(TestSupplierOrderForm, TickedPaintsNeedAQuantityAboveZero)
{
    // An empty text is an error, whereas a missing text means the default of 25. The valid extra
    // colour added in each round shows that it does not make up for a bad paint quantity.
    for (const char* bad : {"0", "-2", "", "dużo"}) {
        SupplierOrderSheetForm form;
        form.extraColors.append({QStringLiteral("RAL 7016"), 25, QStringLiteral("Mat")});
        form.selectedPaintIds.insert(QStringLiteral("p1"));
        form.quantityTexts.insert(QStringLiteral("p1"), QString::fromUtf8(bad));
        EXPECT_EQ(form.quantityError(), supplierOrderQuantityError) << bad;
    }
    SupplierOrderSheetForm form;
    form.selectedPaintIds.insert(QStringLiteral("p1"));                   // the default "25"
    form.quantityTexts.insert(QStringLiteral("p2"), QStringLiteral("0")); // not ticked: not read
    EXPECT_EQ(form.quantityError(), std::nullopt);
}

TEST(TestSupplierOrderForm, BuildsPaintsInStockOrderThenColours)
{
    const QList<Powder> paints = {paint(QStringLiteral("p1"), QStringLiteral("RAL 1021")),
                                  paint(QStringLiteral("p2"), QStringLiteral("RAL 3020"))};
    SupplierOrderSheetForm form;
    // Ticked with p2 first, yet the result must follow the order of the paints list: p1, p2, then
    // the colours.
    form.selectedPaintIds = {QStringLiteral("p2"), QStringLiteral("p1")};
    // Only p2 gets a text, so p1 falls back to 25 kg and p2 is read as 2.5 kg.
    form.quantityTexts.insert(QStringLiteral("p2"), QStringLiteral("2,5"));
    form.extraColors.append({QStringLiteral("RAL 7016"), 25, QStringLiteral("Mat")});
    form.notes = QStringLiteral("  szybko ");
    const Instant now = *Instant::parseIso(u"2026-12-18T10:00:00.000Z");

    const SupplierOrder order = form.build(paints, QStringLiteral("s1"), now, counter());

    EXPECT_EQ(order.lines, (QStringList{QStringLiteral("Farba p1 • RAL 1021 • Mat • Farby proszkowe — 25 kg"),
                                        QStringLiteral("Farba p2 • RAL 3020 • Mat • Farby proszkowe — 2,5 kg"),
                                        QStringLiteral("RAL 7016 (Mat) — 25 kg")}));
    // Stops the test here if the count is wrong, because at() below needs all three entries.
    ASSERT_EQ(order.purchaseOrders.size(), 3);
    EXPECT_EQ(order.notes, QStringLiteral("szybko"));
    const PowderPurchaseOrder& colour = order.purchaseOrders.at(2);
    // An extra colour is not a paint in stock, so its order has no paint id and is described by
    // its colour instead.
    EXPECT_EQ(colour.powderId, std::nullopt);
    EXPECT_EQ(colour.ralColor, QStringLiteral("RAL 7016"));
    EXPECT_EQ(order.purchaseOrders.at(1).powderId, QStringLiteral("p2"));
    EXPECT_DOUBLE_EQ(order.purchaseOrders.at(1).quantityKg, 2.5);
    // Supplier, time and trimmed notes are shared by the whole order, so each draft carries them,
    // the one for the colour included.
    for (const PowderPurchaseOrder& po : order.purchaseOrders) {
        EXPECT_EQ(po.supplierId, QStringLiteral("s1"));
        EXPECT_EQ(po.status, QStringLiteral("draft"));
        EXPECT_EQ(po.notes, QStringLiteral("szybko"));
        EXPECT_EQ(po.createdAt, now);
    }
    // Ids are drawn from the generator in the order of the drafts, so the third draft holds
    // "id-3".
    EXPECT_EQ(order.purchaseOrders.at(0).id, QStringLiteral("id-1"));
    EXPECT_EQ(order.purchaseOrders.at(2).id, QStringLiteral("id-3"));
}

TEST(TestSupplierOrderForm, SinglePaintOrder)
{
    // The quantity is passed as typed text, so "7,5" must be parsed for the draft and printed with
    // its comma in the line. The notes are trimmed as in the form.
    const SupplierOrder order =
        singlePaintOrder(paint(QStringLiteral("p1"), QStringLiteral("RAL 9016")), QStringLiteral("s1"),
                         QStringLiteral("7,5"), QStringLiteral(" x "), Instant(), counter());
    EXPECT_EQ(order.lines, QStringList{QStringLiteral("Farba p1 • RAL 9016 • Mat • Farby proszkowe — 7,5 kg")});
    ASSERT_EQ(order.purchaseOrders.size(), 1);
    EXPECT_EQ(order.purchaseOrders.first().powderId, QStringLiteral("p1"));
    EXPECT_EQ(order.purchaseOrders.first().notes, QStringLiteral("x"));
}

} // namespace
} // namespace tinctoria::test
