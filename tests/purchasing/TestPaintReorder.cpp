/*
 * Checks the path from paint demand to a purchase order draft: demand lines become reorder lines
 * with a proposed quantity, the typed quantity is validated and parsed, and a line plus a chosen
 * supplier becomes a draft. Orders already open for the same paint are summed separately to
 * produce a warning. The helpers build the demand and order records in memory, and ids and times
 * are passed in, so the expected values are fixed.
 */
#include "purchasing/PaintReorder.h"

#include "support/TestSupport.h"

namespace tinctoria::test {
namespace {

// Builds the demand for one paint from three entries that each carry a third of neededGrams. The
// division is integral, so pass a multiple of 3 or the total comes out smaller: 2250 gives 3 ×
// 750.
PaintDemandLine shortLine(const QString& paintId, double stockKg, qint64 neededGrams,
                          std::optional<QString> supplierId = QStringLiteral("s1"))
{
    Powder paint;
    paint.id = paintId;
    paint.name = QStringLiteral("Antracyt");
    paint.ralColor = QStringLiteral("RAL 7016");
    paint.finish = QStringLiteral("Mat");
    paint.quantityKg = stockKg;
    paint.supplierId = std::move(supplierId);
    PaintDemandLine line;
    line.key = QStringLiteral("powder:") + paintId;
    line.powder = paint;
    // The first order number comes back as the third entry, so code that lists the orders has a
    // duplicate to drop.
    for (const char* number : {"ZL/2026/0001", "ZL/2026/0002", "ZL/2026/0001"}) {
        PaintDemandEntry entry;
        entry.orderNumber = QString::fromLatin1(number);
        entry.neededGrams = neededGrams / 3;
        line.entries.append(entry);
    }
    return line;
}

// Sets only the fields that the open-order functions are tested on: the paint, the quantity and
// the status.
PowderPurchaseOrder purchase(const QString& id, const QString& paintId, double kg, const QString& status)
{
    PowderPurchaseOrder order;
    order.id = id;
    order.powderId = paintId;
    order.quantityKg = kg;
    order.status = status;
    return order;
}

TEST(TestPaintReorder, ShortLinesProposeTheirShortageAndTheirPaintsSupplier)
{
    int next = 0;
    // p1 needs 2250 g and has 1.0 kg, so 1.25 kg is short. p2 needs 300 g and has 9 kg, so it
    // yields no line.
    const QList<PaintReorderLine> lines =
        buildReorderLines({shortLine(QStringLiteral("p1"), 1.0, 2250), shortLine(QStringLiteral("p2"), 9.0, 300)},
                          [&]() -> QString { return QStringLiteral("draft-") + QString::number(++next); });
    ASSERT_EQ(lines.size(), 1); // the second has enough stock
    // The proposal is text for an input field, with a decimal comma and three decimals, so 1.25 kg
    // reads "1,250".
    EXPECT_EQ(lines.first().quantityText, QStringLiteral("1,250"));
    EXPECT_EQ(lines.first().supplierId, QStringLiteral("s1"));
    EXPECT_EQ(lines.first().draftId, QStringLiteral("draft-1"));
}

TEST(TestPaintReorder, QuantityChecks)
{
    const QString range = QStringLiteral("Podaj ilość od 0,001 do 1 000 000 kg.");
    const QString precision = QStringLiteral("Podaj ilość z dokładnością do 3 miejsc po przecinku.");
    // The range is judged before the precision: "0,0005" has too many decimals but is below 0,001,
    // so it gets the range text. "1,2505" lies within the range and fails on its fourth decimal
    // alone. Text that is not a finite number also gets the range text, while outer spaces and
    // either decimal separator are accepted.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"1,250", std::nullopt}, {"2.5", std::nullopt}, {"0,001", std::nullopt}, {"1000000", std::nullopt},
        {" 2,5 ", std::nullopt}, {"0", range},          {"0,0005", range},       {"1000000,001", range},
        {"abc", range},          {"", range},           {"inf", range},          {"-1", range},
        {"1,2505", precision},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(reorderQuantityError(QString::fromUtf8(text)), expected) << text;
    EXPECT_EQ(reorderQuantityKg(QStringLiteral("2,5")), 2.5);
}

TEST(TestPaintReorder, OpenOrdersCountEveryOpenStatusButThePagesOwnDraft)
{
    const QList<PowderPurchaseOrder> orders = {
        purchase(QStringLiteral("a"), QStringLiteral("p1"), 5, QStringLiteral("draft")),
        purchase(QStringLiteral("b"), QStringLiteral("p1"), 2.5, QStringLiteral("sent")),
        purchase(QStringLiteral("c"), QStringLiteral("p1"), 1, QStringLiteral("confirmed")),
        purchase(QStringLiteral("d"), QStringLiteral("p1"), 7, QStringLiteral("delivered")),
        purchase(QStringLiteral("e"), QStringLiteral("p2"), 9, QStringLiteral("draft")),
        purchase(QStringLiteral("own"), QStringLiteral("p1"), 4, QStringLiteral("draft")),
    };
    // 5 + 2.5 + 1 = 8.5. The delivered 7 kg is no longer open, "e" is for another paint, and "own"
    // is the draft whose id is passed for exclusion.
    EXPECT_DOUBLE_EQ(openQuantityKg(orders, QStringLiteral("p1"), QStringLiteral("own")), 8.5);
    EXPECT_EQ(openPurchaseOrders(orders, QStringLiteral("p1"), QStringLiteral("own")).size(), 3);
    // The warning drops needless decimals, so 5 stays "5" and 8.5 becomes "8,5", unlike the padded
    // text of the quantity field.
    EXPECT_EQ(openOrdersWarning(5), QStringLiteral("Otwarte szkice / zamówienia: 5 kg. Sprawdź je przed ponownym "
                                                   "zamówieniem."));
    EXPECT_EQ(openOrdersWarning(8.5), QStringLiteral("Otwarte szkice / zamówienia: 8,5 kg. Sprawdź je przed "
                                                     "ponownym zamówieniem."));
}

TEST(TestPaintReorder, DraftOfALine)
{
    PaintReorderLine line =
        buildReorderLines({shortLine(QStringLiteral("p1"), 0, 3000)}, [] { return QStringLiteral("fixed"); }).first();
    // Replaces the proposal made for the 3000 g shortage, as a user's typing would; the draft must
    // follow this text.
    line.quantityText = QStringLiteral("2,5");
    const Instant now = *Instant::parseIso(u"2026-12-18T10:00:00.000Z");
    // The line's paint names supplier "s1", so getting "s2" back shows that the supplier passed in
    // wins.
    const PowderPurchaseOrder draft = reorderDraft(line, QStringLiteral("s2"), now);
    // The id was given when the line was built, so making the draft again from the same line keeps
    // the same id.
    EXPECT_EQ(draft.id, QStringLiteral("fixed"));
    EXPECT_EQ(draft.supplierId, QStringLiteral("s2"));
    EXPECT_EQ(draft.powderId, QStringLiteral("p1"));
    EXPECT_EQ(draft.ralColor, QStringLiteral("RAL 7016"));
    EXPECT_DOUBLE_EQ(draft.quantityKg, 2.5);
    // Three entries but two distinct order numbers: the repeated one is named once, in order of
    // first appearance.
    EXPECT_EQ(draft.notes, QStringLiteral("Z listy brakujących farb. Zlecenia: ZL/2026/0001, ZL/2026/0002"));
    EXPECT_EQ(draft.status, QStringLiteral("draft"));
}

TEST(TestPaintReorder, SuppliersOfferedByName)
{
    PaintSupplier b;
    b.id = QStringLiteral("b");
    b.name = QStringLiteral("Tiger");
    PaintSupplier a = b;
    a.id = QStringLiteral("a");
    a.name = QStringLiteral("Akzo");
    // Passed in reverse, so the result is right only if the function sorts: "Akzo" comes before
    // "Tiger".
    const QList<PaintSupplier> offered = offeredSuppliers({b, a});
    EXPECT_EQ(offered.first().id, QStringLiteral("a"));
    EXPECT_EQ(offered.last().id, QStringLiteral("b"));
}

} // namespace
} // namespace tinctoria::test
