// The paint demand of accepted orders: grams from norms and areas or rims, the notes that ask for missing data,
// missing-paint lines, which orders count, and the order of lines and entries.

#include "support/TestSupport.h"

#include "stock/PaintDemand.h"

namespace tinctoria {
namespace {

// Builds small orders and paints, passes them to computePaintDemand and checks the summary that
// comes back. The summary groups needs into lines, one per usable paint or per missing paint of a
// layer, and each line holds one entry per order layer. Top coats without a usable paint are also
// split by colour. The expected grams follow from this norm: 0.25 kg per square metre is 250 g, so
// an order of 2 m² needs 500 g. Wheel orders use rims and a norm per wheel instead.
constexpr double kgPerM2 = 0.25;

// The defaults make a usable top coat; a test turns the paint into a primer or a clear coat to
// make it unfit for that layer.
Powder paint(const QString& id, const QString& ral, double kg, bool primer = false,
             PaintCategory category = PaintCategory::powder)
{
    Powder powder;
    powder.id = id;
    powder.name = QStringLiteral("Farba ") + id;
    powder.ralColor = ral;
    powder.finish = QStringLiteral("Mat");
    powder.quantityKg = kg;
    powder.isPrimer = primer;
    powder.category = category;
    return powder;
}

// An accepted order needing only its top coat.
Order order(const QString& id, double areaM2, std::optional<QString> topcoatId = QStringLiteral("black"),
            const QString& ral = QStringLiteral("RAL 9005"))
{
    Order out;
    out.id = id;
    out.number = QStringLiteral("ZL/2026/") + id;
    out.itemName = QStringLiteral("Brama");
    out.quantity = 1;
    out.areaM2 = areaM2;
    // The order's colour is independent of the colour on its paint's card, which lets a test make
    // the two disagree.
    out.ralColor = ral;
    out.reservedPowderId = std::move(topcoatId);
    return out;
}

// The area stays 0, so a known need can come only from the rims: 4 rims at 0.35 kg give 1400 g.
Order wheelOrder(const QString& id, qint64 rims)
{
    Order out = order(id, 0.0);
    out.isWheelRenovation = true;
    out.quantity = rims;
    return out;
}

// The pointer refers into the summary's own list, so the summary must outlive it and stay
// unchanged. A missing key gives nullptr, which the tests rule out with ASSERT_NE before they read
// the line.
const PaintDemandLine* lineWithKey(const PaintDemandSummary& summary, const QString& key)
{
    for (const PaintDemandLine& line : summary.lines) {
        if (line.key == key)
            return &line;
    }
    return nullptr;
}

// The single entry of the only line.
PaintDemandEntry onlyEntry(const PaintDemandSummary& summary)
{
    EXPECT_EQ(summary.lines.size(), 1);
    // The ASSERT macros return without a value and so cannot be used in a function that returns an
    // entry. This check keeps first() from being called on an empty list and hands back a default
    // entry after recording the failure.
    if (summary.lines.size() != 1 || summary.lines.first().entries.size() != 1) {
        ADD_FAILURE() << "expected one line with one entry";
        return {};
    }
    return summary.lines.first().entries.first();
}

// Empty grams mean that the need is unknown, which is not the same as a known need of 0 g. A
// partial need is known but too low, or unknown as well when no area is left to count.
struct UsageCase {
    const char* name;
    Order order;
    double kgPerWheel;
    std::optional<qint64> grams;
    bool partial;
    std::optional<QString> note;
};

// GoogleTest finds this overload through the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const UsageCase& usage, std::ostream* os) { *os << usage.name; }

class TestPaintDemandUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(TestPaintDemandUsage, GramsPartialAndNote)
{
    const UsageCase& usage = GetParam();
    // The stock of 50 kg is far above the need in each case, so only the usage varies here.
    const PaintDemandSummary summary = computePaintDemand(
        {usage.order}, {paint(QStringLiteral("black"), QStringLiteral("RAL 9005"), 50.0)}, kgPerM2, usage.kgPerWheel);
    const PaintDemandEntry entry = onlyEntry(summary);
    EXPECT_EQ(entry.neededGrams, usage.grams);
    EXPECT_EQ(entry.partial, usage.partial);
    EXPECT_EQ(entry.note, usage.note);
}

// These notes must stay above usageCases. Objects at namespace scope in one source file are
// initialised from top to bottom, and the table copies the notes while it is being built.
const QString areaNote = QStringLiteral("Uzupełnij powierzchnię lub normę kg/m² w ustawieniach.");
const QString wheelNote = QStringLiteral("Uzupełnij liczbę felg lub normę kg na felgę w ustawieniach.");
const QString partialNote = QStringLiteral("Część pozycji nie ma powierzchni. Podane zużycie jest niepełne.");

// Adds items without touching the order's own areaM2, so a case has to give both. The ids count up
// from 0 because each is taken from the list size before the append.
Order withItemAreas(Order out, QList<double> areas)
{
    for (const double area : areas) {
        OrderItem item;
        item.id = QString::number(out.items.size());
        item.name = QStringLiteral("Element");
        item.quantity = 1;
        item.areaM2 = area;
        out.items.append(item);
    }
    return out;
}

// Grams are rounded to the nearest whole, halves up, but a need below a milligram counts as
// missing data. 0.0004 m² gives 0.1 g and rounds to a known 0, while 0.000001 m² gives 0.00025 g
// and stays unknown. When an order is both partial and unknown, the area note replaces the partial
// note. For wheel orders, either zero rims or a zero norm makes the need unknown.
const UsageCase usageCases[] = {
    {"AreaTimesNorm", order(QStringLiteral("1"), 3.3), 0.0, 825, false, std::nullopt},
    {"TinyAreaIsAKnownZero", order(QStringLiteral("1"), 0.0004), 0.0, 0, false, std::nullopt},
    {"AreaBelowAMilligramIsUnknown", order(QStringLiteral("1"), 0.000001), 0.0, std::nullopt, false, areaNote},
    {"NoAreaIsUnknown", order(QStringLiteral("1"), 0.0), 0.0, std::nullopt, false, areaNote},
    {"HalfAGramRoundsUp", order(QStringLiteral("1"), 0.01), 0.0, 3, false, std::nullopt}, // 2.5 g
    {"ItemWithoutAreaMakesItPartial", withItemAreas(order(QStringLiteral("1"), 2.0), {2.0, 0.0}), 0.0, 500, true,
     partialNote},
    {"PartialAndUnknownTellsTheAreaNote", withItemAreas(order(QStringLiteral("1"), 0.0), {0.0}), 0.0, std::nullopt,
     true, areaNote},
    {"WheelOrderOfNoRims", wheelOrder(QStringLiteral("1"), 0), 0.35, std::nullopt, false, wheelNote},
    {"WheelOrderWithoutANorm", wheelOrder(QStringLiteral("1"), 4), 0.0, std::nullopt, false, wheelNote},
    {"WheelOrderCountsRims", wheelOrder(QStringLiteral("1"), 4), 0.35, 1400, false, std::nullopt},
};

// The case name becomes the last part of the test's name, so each name must be unique and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TestPaintDemandUsage, ::testing::ValuesIn(usageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(TestPaintDemand, AreaIncompleteIdsMarkOrdersWithoutTheirItemsButNeverAWheelOrder)
{
    PaintDemandOptions options;
    // Both ids are listed, but only order 1 may turn partial: order 2 is counted by rims, so an
    // incomplete area says nothing about it.
    options.areaIncompleteOrderIds = {QStringLiteral("1"), QStringLiteral("2")};
    const PaintDemandSummary summary =
        computePaintDemand({order(QStringLiteral("1"), 2.0), wheelOrder(QStringLiteral("2"), 4)},
                           {paint(QStringLiteral("black"), QStringLiteral("RAL 9005"), 50.0)}, kgPerM2, 0.5, options);
    ASSERT_EQ(summary.lines.size(), 1);
    const QList<PaintDemandEntry>& entries = summary.lines.first().entries;
    ASSERT_EQ(entries.size(), 2);
    for (const PaintDemandEntry& entry : entries) {
        EXPECT_EQ(entry.partial, entry.orderId == QStringLiteral("1")) << entry.orderId.toStdString();
        // Order 1 needs 2 m² × 250 g = 500 g, and order 2 needs 4 rims × 500 g = 2000 g. The mark
        // for an incomplete area does not change the grams.
        EXPECT_EQ(entry.neededGrams, entry.orderId == QStringLiteral("1") ? 500 : 2000);
    }
}

TEST(TestPaintDemand, UnusablePaintsGoToTheMissingLineOfTheirLayerWithTheReason)
{
    const QList<Powder> powders{
        paint(QStringLiteral("primer"), QStringLiteral("RAL 7035"), 10.0, true),
        paint(QStringLiteral("clear"), QStringLiteral(""), 10.0, false, PaintCategory::clearcoat)};
    // The blanks around the colour must be trimmed before the key is built, or this order would
    // get a line apart from the other two RAL 7016 orders.
    Order primerAsTopcoat = order(QStringLiteral("1"), 2.0, QStringLiteral("primer"), QStringLiteral(" RAL 7016 "));
    Order unknownPaint = order(QStringLiteral("2"), 2.0, QStringLiteral("gone"), QStringLiteral("RAL 7016"));
    Order noPaint = order(QStringLiteral("3"), 0.0, std::nullopt, QStringLiteral("RAL 7016"));
    // An empty id counts as no paint assigned, not as a paint that is missing from the stock, and
    // gets the same note as std::nullopt.
    Order emptyId = order(QStringLiteral("4"), 2.0, QString(), QStringLiteral("RAL 3020"));
    const PaintDemandSummary summary =
        computePaintDemand({primerAsTopcoat, unknownPaint, noPaint, emptyId}, powders, kgPerM2, 0.0);

    const PaintDemandLine* anthracite = lineWithKey(summary, QStringLiteral("missing:topcoat:RAL 7016"));
    ASSERT_NE(anthracite, nullptr);
    EXPECT_EQ(anthracite->title(), QStringLiteral("Kolor — RAL 7016"));
    EXPECT_EQ(anthracite->powder, std::nullopt);
    ASSERT_EQ(anthracite->entries.size(), 3);
    // Looking notes up by order id keeps these checks independent of the order of the entries.
    QHash<QString, std::optional<QString>> notes;
    for (const PaintDemandEntry& entry : anthracite->entries)
        notes.insert(entry.orderId, entry.note);
    EXPECT_EQ(notes.value(QStringLiteral("1")), QStringLiteral("Przypisana farba nie pasuje do tej warstwy."));
    EXPECT_EQ(notes.value(QStringLiteral("2")), QStringLiteral("Przypisana farba nie istnieje w magazynie."));
    // Two gaps in one order are told in one note, the paint first and then the area. Order 4 has
    // an area, so its note below stops after the first sentence.
    EXPECT_EQ(notes.value(QStringLiteral("3")), QStringLiteral("Przypisz farbę w edycji zlecenia. ") + areaNote);
    const PaintDemandLine* signalRed = lineWithKey(summary, QStringLiteral("missing:topcoat:RAL 3020"));
    ASSERT_NE(signalRed, nullptr);
    EXPECT_EQ(signalRed->entries.first().note, QStringLiteral("Przypisz farbę w edycji zlecenia."));
    // Layers are counted, not lines: three entries for RAL 7016 and one for RAL 3020.
    EXPECT_EQ(summary.unassignedLayerCount(), 4);
}

TEST(TestPaintDemand, MissingPrimersAndClearCoatsShareOneLineEach)
{
    const QList<Powder> powders{paint(QStringLiteral("black"), QStringLiteral("RAL 9005"), 50.0),
                                paint(QStringLiteral("clear"), QString(), 10.0, false, PaintCategory::clearcoat)};
    QList<Order> orders;
    for (const QString& ral : {QStringLiteral("RAL 9005"), QStringLiteral("RAL 7016")}) {
        // The last four characters of the colour become the order id, giving 9005 and 7016. Two
        // distinct ids are needed, since a repeated id would be counted once.
        Order next = order(ral.right(4), 2.0, QStringLiteral("black"), ral);
        next.requiresPrimer = true;
        next.requiresClearcoat = true;
        next.clearcoatPowderId = QStringLiteral("black"); // a top coat, not a clear coat
        orders.append(next);
    }
    const PaintDemandSummary summary = computePaintDemand(orders, powders, kgPerM2, 0.0);
    // The colour part of the key is empty for primers and clear coats, because the order's colour
    // describes its top coat. That is why orders of two colours meet in one line.
    const PaintDemandLine* primers = lineWithKey(summary, QStringLiteral("missing:primer:"));
    ASSERT_NE(primers, nullptr);
    EXPECT_EQ(primers->entries.size(), 2);
    EXPECT_EQ(primers->title(), QStringLiteral("Podkład — farba do przypisania"));
    const PaintDemandLine* clearcoats = lineWithKey(summary, QStringLiteral("missing:clearcoat:"));
    ASSERT_NE(clearcoats, nullptr);
    EXPECT_EQ(clearcoats->entries.size(), 2);
    EXPECT_EQ(clearcoats->entries.first().note, QStringLiteral("Przypisana farba nie pasuje do tej warstwy."));
    const PaintDemandLine* black = lineWithKey(summary, QStringLiteral("powder:black"));
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->entries.size(), 2);
    // Each order adds 2 m² × 250 g = 500 g to the same paint, although the second asks for RAL
    // 7016: the assigned paint decides the line, not the ordered colour.
    EXPECT_EQ(black->knownNeedGrams(), 1000);
    EXPECT_EQ(black->colourText, QStringLiteral("RAL 9005")); // the first order's colour
    // Six layers end in three lines of two entries each.
    EXPECT_EQ(summary.lines.size(), 3);
}

TEST(TestPaintDemand, StockCoversANeedOfExactlyItsSize)
{
    struct Row {
        double stockKg;
        bool attention;
        std::optional<qint64> shortage;
    };
    // The need is 4 m² × 250 g = 1000 g. A stock of 1.0 kg meets it exactly and raises no
    // attention, while 0.999 kg is 999 g and leaves 1 g short.
    for (const Row row : {Row{1.0, false, 0}, Row{0.999, true, 1}, Row{1.2345, false, 0}}) {
        const PaintDemandSummary summary =
            computePaintDemand({order(QStringLiteral("1"), 4.0)},
                               {paint(QStringLiteral("black"), QStringLiteral("RAL 9005"), row.stockKg)}, kgPerM2, 0.0);
        ASSERT_EQ(summary.lines.size(), 1);
        const PaintDemandLine& line = summary.lines.first();
        EXPECT_EQ(line.knownNeedGrams(), 1000);
        EXPECT_EQ(line.needsAttention(), row.attention) << row.stockKg;
        EXPECT_EQ(line.shortageGrams(), row.shortage) << row.stockKg;
        EXPECT_EQ(line.hasShortage(), row.shortage.value_or(0) > 0) << row.stockKg;
        EXPECT_EQ(summary.linesNeedingAttention().size(), row.attention ? 1 : 0);
        EXPECT_EQ(summary.totalShortageGrams(), row.shortage.value_or(0));
    }
    // 1.2345 kg is 1234.5 g. Stock is cut down to whole grams although needs are rounded, so that
    // a paint is not credited with more than is there.
    const PaintDemandSummary odd =
        computePaintDemand({order(QStringLiteral("1"), 4.0)},
                           {paint(QStringLiteral("black"), QStringLiteral("RAL 9005"), 1.2345)}, kgPerM2, 0.0);
    EXPECT_EQ(odd.lines.first().stockGrams(), 1234);
}

TEST(TestPaintDemand, CountsAcceptedOrdersOnceAndLeavesExcludedOnesOut)
{
    Order painted = order(QStringLiteral("painted"), 2.0);
    painted.status = OrderStatus::painted;
    Order noLayer = order(QStringLiteral("nolayer"), 2.0);
    // An order without any layer to paint still counts in orderCount but adds no entry.
    noLayer.requiresTopcoat = false;
    Order first = order(QStringLiteral("twice"), 2.0);
    // The first order of an id wins. If this one were counted, the need would be 2000 g instead of
    // 500 g, and its primer would add a second line.
    Order second = order(QStringLiteral("twice"), 8.0);
    second.requiresPrimer = true;
    Order excluded = order(QStringLiteral("excluded"), 2.0);
    PaintDemandOptions options;
    options.excludedOrderIds = {QStringLiteral("excluded")};

    const PaintDemandSummary summary =
        computePaintDemand({painted, noLayer, first, second, excluded},
                           {paint(QStringLiteral("black"), QStringLiteral("RAL 9005"), 50.0)}, kgPerM2, 0.0, options);
    EXPECT_EQ(summary.orderCount, 2); // "nolayer" and the first "twice"
    ASSERT_EQ(summary.lines.size(), 1);
    ASSERT_EQ(summary.lines.first().entries.size(), 1);
    EXPECT_EQ(summary.lines.first().entries.first().neededGrams, 500);

    // Empty input gives a summary equal to a default one, with no placeholder lines.
    EXPECT_EQ(computePaintDemand({}, {}, kgPerM2, 0.0), PaintDemandSummary{});
}

TEST(TestPaintDemand, TheLaterCardOfAnIdWinsAndNamesItsSupplier)
{
    // Two cards share an id, and the later one replaces the earlier as a whole: the line shows 9
    // kg and the supplier, not a sum of 10 kg.
    Powder early = paint(QStringLiteral("black"), QStringLiteral("RAL 9005"), 1.0);
    Powder late = paint(QStringLiteral("black"), QStringLiteral("RAL 9005"), 9.0);
    late.supplierId = QStringLiteral("s1");
    PaintDemandOptions options;
    options.supplierNames = {{QStringLiteral("s1"), QStringLiteral("Proszki Polska")}};
    const PaintDemandSummary summary =
        computePaintDemand({order(QStringLiteral("1"), 2.0)}, {early, late}, kgPerM2, 0.0, options);
    ASSERT_EQ(summary.lines.size(), 1);
    EXPECT_EQ(summary.lines.first().powder, late);
    EXPECT_EQ(summary.lines.first().supplierName, QStringLiteral("Proszki Polska"));
}

TEST(TestPaintDemand, LinesNeedingAttentionComeFirstThenByTitleAndEntriesByDueDate)
{
    // "a" and "b" have titles that are equal once lower-cased: their keys decide.
    QList<Powder> sameTitles{paint(QStringLiteral("b"), QStringLiteral("RAL 9010"), 50.0),
                             paint(QStringLiteral("a"), QStringLiteral("ral 9010"), 50.0),
                             paint(QStringLiteral("c"), QStringLiteral("RAL 1000"), 50.0),
                             paint(QStringLiteral("short"), QStringLiteral("RAL 9005"), 0.1)};
    // The titles differ only in letter case, including the Polish letter ł, so lower-casing has to
    // handle more than ASCII to make them equal.
    sameTitles[0].name = QStringLiteral("Biały");
    sameTitles[1].name = QStringLiteral("BIAŁY");

    Order late = order(QStringLiteral("late"), 1.0, QStringLiteral("c"));
    late.dueAt = Instant::fromLocalFields(2026, 5, 2);
    Order undated = order(QStringLiteral("undated"), 1.0, QStringLiteral("c"));
    Order early = order(QStringLiteral("early"), 1.0, QStringLiteral("c"));
    early.dueAt = Instant::fromLocalFields(2026, 5, 1);
    Order sameDayB = order(QStringLiteral("2"), 1.0, QStringLiteral("c"));
    // Due on the same day as the order called early and listed after it, so the expected result,
    // with 2 first, shows that the input order does not settle ties.
    sameDayB.dueAt = Instant::fromLocalFields(2026, 5, 1);
    const QList<Order> orders{order(QStringLiteral("x"), 1.0, QStringLiteral("b")),
                              order(QStringLiteral("y"), 1.0, QStringLiteral("a")),
                              late,
                              undated,
                              early,
                              sameDayB,
                              order(QStringLiteral("z"), 1.0, QStringLiteral("short")),
                              order(QStringLiteral("w"), 1.0, std::nullopt, QStringLiteral("RAL 3000"))};
    const PaintDemandSummary summary = computePaintDemand(orders, sameTitles, kgPerM2, 0.0);

    QStringList keys;
    for (const PaintDemandLine& line : summary.lines)
        keys.append(line.key);
    // The first two need attention: one has no paint, and the other has 100 g for a need of 250 g.
    // Between them the title decides, with Kolor before RAL 9005. The rest follow by title, RAL
    // 1000 before RAL 9010, and a comes before b by key although b is listed first.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("missing:topcoat:RAL 3000"), QStringLiteral("powder:short"),
                                 QStringLiteral("powder:c"), QStringLiteral("powder:a"), QStringLiteral("powder:b")}));
    QStringList entryOrder;
    for (const PaintDemandEntry& entry : lineWithKey(summary, QStringLiteral("powder:c"))->entries)
        entryOrder.append(entry.orderId);
    // Dates go from earliest to latest, and an order without a due date comes last.
    EXPECT_EQ(entryOrder, (QStringList{QStringLiteral("2"), QStringLiteral("early"), QStringLiteral("late"),
                                       QStringLiteral("undated")}));
    // The same input in another order of paints gives the same list.
    const QList<Powder> reversed(sameTitles.crbegin(), sameTitles.crend());
    EXPECT_EQ(computePaintDemand(orders, reversed, kgPerM2, 0.0), summary);
}

} // namespace
} // namespace tinctoria
