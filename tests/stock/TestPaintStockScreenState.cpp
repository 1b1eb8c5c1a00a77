// Which paint cards the "Farby" page lists: tabs, categories, the filter panel and the search, and the counts of the
// chips, which no filter changes.

#include "support/TestSupport.h"

#include "stock/PaintStockScreenState.h"

#include <cmath>
#include <functional>

namespace tinctoria {
namespace {

// Checks how the page's tab, category, filter panel and search together reduce a list of paints to
// the ones shown. The fixture holds four paints that differ in stock, price, finish, supplier and
// category, and shown() returns the ids that remain, in list order. Range bounds are typed as free
// text and parsed when filtering. Price bounds take effect only when the caller says that prices
// may be seen. The filter can also be run with search texts kept between calls, which must not
// alter its result.
Powder filterPaint(const QString& id, const QString& ral, double kg, double minimum, double cost = 40.0)
{
    Powder powder;
    powder.id = id;
    powder.name = QStringLiteral("Proszek ") + id;
    powder.ralColor = ral;
    powder.finish = QStringLiteral("Gładka matowa");
    powder.quantityKg = kg;
    powder.minimumKg = minimum;
    powder.unitCost = cost;
    return powder;
}

// Keeps the order of the list, so comparing ids also checks that filtering does not reorder the
// paints.
QStringList ids(const QList<Powder>& powders)
{
    QStringList out;
    for (const Powder& powder : powders)
        out.append(powder.id);
    return out;
}

// GoogleTest builds a new fixture for each test, so a test may change m_powders without affecting
// the others.
class TestPaintStockScreenState : public ::testing::Test {
protected:
    // The values sit on the edges that the tests probe: "black" is exactly at its minimum, and
    // "rim" with 2.4 kg is just below the 2.5 kg of "grey". "rim" also keeps the default price of
    // 40.
    void SetUp() override
    {
        Powder black = filterPaint(QStringLiteral("black"), QStringLiteral("RAL 9005"), 5, 5, 45.5);
        black.supplierId = QStringLiteral("tiger");
        Powder grey = filterPaint(QStringLiteral("grey"), QStringLiteral("RAL 7016"), 2.5, 1, 60);
        grey.finish = QStringLiteral("Drobna struktura");
        Powder primer = filterPaint(QStringLiteral("primer"), QStringLiteral("RAL 7035"), 12, 2, 30);
        primer.isPrimer = true;
        primer.category = PaintCategory::liquid;
        primer.finish = QStringLiteral("Gruba struktura");
        Powder rim = filterPaint(QStringLiteral("rim"), QStringLiteral("RAL 9006"), 2.4, 0);
        rim.category = PaintCategory::wheels;
        // A supplier id is set here, so "rim" must not be listed among the paints without a
        // supplier.
        rim.supplierId = QStringLiteral("gone");
        m_powders = {black, grey, primer, rim};
    }

    // The prices flag stands for the right to see prices; without it the price bounds are ignored.
    QStringList shown(const PaintStockScreenState& state, bool prices = true) const
    {
        return ids(state.filteredPowders(m_powders, prices));
    }

    QList<Powder> m_powders;
};

TEST_F(TestPaintStockScreenState, LowStockIsAtOrBelowTheMinimum)
{
    EXPECT_TRUE(isLowStock(filterPaint(QStringLiteral("a"), QStringLiteral("RAL 1"), 5, 5)));
    // An empty stock counts as low even when the minimum is 0, because equality is enough.
    EXPECT_TRUE(isLowStock(filterPaint(QStringLiteral("a"), QStringLiteral("RAL 1"), 0, 0)));
    EXPECT_FALSE(isLowStock(filterPaint(QStringLiteral("a"), QStringLiteral("RAL 1"), 5.001, 5)));
    PaintStockScreenState state;
    state.stockTab = PaintStockScreenState::lowTab;
    EXPECT_EQ(shown(state), QStringList{QStringLiteral("black")});
    // Counted over the whole list, whatever filters are set. Only "black" is low, with 5 kg
    // against 5, and the 3 topcoats and 1 primer add up to all 4.
    const PaintStockCounts counts = countPaints(m_powders);
    EXPECT_EQ(counts.low, 1);
    EXPECT_EQ(counts.all, 4);
    EXPECT_EQ(counts.topcoat, 3);
    EXPECT_EQ(counts.primer, 1);
    EXPECT_EQ(counts.category(PaintCategory::powder), 2);
    EXPECT_EQ(counts.category(PaintCategory::liquid), 1);
    EXPECT_EQ(counts.category(PaintCategory::wheels), 1);
    EXPECT_EQ(counts.category(PaintCategory::clearcoat), 0);
}

TEST_F(TestPaintStockScreenState, EachFilterKeepsItsPaints)
{
    // The expected ids are in fixture order; an empty list means that nothing may be shown.
    struct Case {
        const char* name;
        std::function<void(PaintStockScreenState&)> set;
        QStringList expected;
    };
    // An unknown tab shows nothing instead of falling back to the full list. The finish must match
    // in case too, while the search ignores case and outer spaces and finds parts of a text. The
    // price bound " 45,5 " is inclusive, so "black" at 45.5 stays beside "grey" at 60.
    const Case cases[] = {
        {"nothing set", [](PaintStockScreenState&) {}, {"black", "grey", "primer", "rim"}},
        {"topcoat tab",
         [](PaintStockScreenState& s) { s.stockTab = QStringLiteral("topcoat"); },
         {"black", "grey", "rim"}},
        {"primer tab", [](PaintStockScreenState& s) { s.stockTab = QStringLiteral("primer"); }, {"primer"}},
        {"unknown tab", [](PaintStockScreenState& s) { s.stockTab = QStringLiteral("other"); }, {}},
        {"category", [](PaintStockScreenState& s) { s.categoryFilter = PaintCategory::wheels; }, {"rim"}},
        {"finish exactly",
         [](PaintStockScreenState& s) { s.finishFilter = QStringLiteral("Drobna struktura"); },
         {"grey"}},
        {"finish in other case",
         [](PaintStockScreenState& s) { s.finishFilter = QStringLiteral("drobna struktura"); },
         {}},
        {"without supplier",
         [](PaintStockScreenState& s) { s.supplierFilter = QStringLiteral("unassigned"); },
         {"grey", "primer"}},
        {"one supplier", [](PaintStockScreenState& s) { s.supplierFilter = QStringLiteral("tiger"); }, {"black"}},
        {"2,5 to 2.5 kg",
         [](PaintStockScreenState& s) {
             // Both bounds are inclusive and take a comma or a point, so a range from 2.5 to 2.5
             // still holds "grey", while "rim" with 2.4 kg drops out.
             s.quantityFrom = QStringLiteral("2,5");
             s.quantityTo = QStringLiteral("2.5");
         },
         {"grey"}},
        {"letters bound nothing",
         [](PaintStockScreenState& s) { s.quantityFrom = QStringLiteral("abc"); },
         {"black", "grey", "primer", "rim"}},
        {"price range", [](PaintStockScreenState& s) { s.priceFrom = QStringLiteral(" 45,5 "); }, {"black", "grey"}},
        {"search ral in lower case",
         [](PaintStockScreenState& s) { s.searchQuery = QStringLiteral("  ral 7016 "); },
         {"grey"}},
        {"search name part", [](PaintStockScreenState& s) { s.searchQuery = QStringLiteral("SZEK PRI"); }, {"primer"}},
        {"search finish", [](PaintStockScreenState& s) { s.searchQuery = QStringLiteral("gruba"); }, {"primer"}},
        {"all together",
         [](PaintStockScreenState& s) {
             // A paint has to pass all the filters: the tab removes "primer", the category removes
             // "rim", and the upper bound of 4 kg removes "black" with its 5.
             s.stockTab = QStringLiteral("topcoat");
             s.categoryFilter = PaintCategory::powder;
             s.quantityTo = QStringLiteral("4");
         },
         {"grey"}},
    };
    for (const Case& c : cases) {
        PaintStockScreenState state;
        c.set(state);
        EXPECT_EQ(shown(state), c.expected) << c.name;
    }
}

TEST_F(TestPaintStockScreenState, PriceFiltersNeedThePricesRight)
{
    PaintStockScreenState state;
    // The upper bound is inclusive: "primer" costs 30 and "rim" exactly 40.
    state.priceTo = QStringLiteral("40");
    EXPECT_EQ(shown(state, true), (QStringList{QStringLiteral("primer"), QStringLiteral("rim")}));
    EXPECT_TRUE(state.hasActiveFilters(true));
    // Filled while the right was held, then ignored.
    EXPECT_EQ(shown(state, false), ids(m_powders));
    // An ignored price text must not count as an active filter either, or the page would report a
    // filter that has no effect.
    EXPECT_FALSE(state.hasActiveFilters(false));
}

TEST_F(TestPaintStockScreenState, ActiveFiltersAndClearing)
{
    PaintStockScreenState state;
    EXPECT_FALSE(state.hasActiveFilters(true));
    state.searchQuery = QStringLiteral("ral");
    state.stockTab = PaintStockScreenState::primerTab;
    state.categoryFilter = PaintCategory::liquid;
    // The search, the tab and the category are not part of what counts as an active filter.
    EXPECT_FALSE(state.hasActiveFilters(true));
    // Spaces alone count as an empty field, but "abc" below counts as active although it sets no
    // bound.
    state.quantityFrom = QStringLiteral("  ");
    EXPECT_FALSE(state.hasActiveFilters(true));
    state.quantityFrom = QStringLiteral("abc");
    EXPECT_TRUE(state.hasActiveFilters(true));
    state.finishFilter = QStringLiteral("Gruba struktura");
    state.supplierFilter = QStringLiteral("unassigned");
    state.priceTo = QStringLiteral("9");
    // Clearing empties the panel's fields and leaves the search, the tab and the category as they
    // were.
    state.clearFilters();
    EXPECT_FALSE(state.hasActiveFilters(true));
    EXPECT_TRUE(state.finishFilter.isEmpty());
    EXPECT_TRUE(state.supplierFilter.isEmpty());
    EXPECT_TRUE(state.quantityFrom.isEmpty());
    EXPECT_TRUE(state.priceTo.isEmpty());
    EXPECT_EQ(state.searchQuery, QStringLiteral("ral"));
    EXPECT_EQ(state.stockTab, PaintStockScreenState::primerTab);
    EXPECT_EQ(state.categoryFilter, PaintCategory::liquid);
}

TEST_F(TestPaintStockScreenState, AQuantityThatIsNotANumberFailsEveryBound)
{
    // Comparisons with NaN are false, so a filter that only dropped paints above 100 would let
    // this one through. It has to drop out instead.
    m_powders[0].quantityKg = std::nan("");
    PaintStockScreenState state;
    state.quantityTo = QStringLiteral("100");
    EXPECT_EQ(shown(state), (QStringList{QStringLiteral("grey"), QStringLiteral("primer"), QStringLiteral("rim")}));
}

TEST_F(TestPaintStockScreenState, FinishChoicesAreDistinctInCharacterOrder)
{
    // The order follows character codes, not the Polish alphabet: "ł" comes after "r", so "Gładka"
    // follows "Gruba", and lower-case "aksamit" comes last. The finish shared by "black" and "rim"
    // is listed once, and the empty one is left out.
    m_powders.append(filterPaint(QStringLiteral("x"), QStringLiteral("RAL 1"), 1, 1));
    m_powders.last().finish = QStringLiteral("aksamit");
    m_powders.append(filterPaint(QStringLiteral("y"), QStringLiteral("RAL 2"), 1, 1));
    m_powders.last().finish = QString();
    EXPECT_EQ(paintFinishChoices(m_powders),
              (QStringList{QStringLiteral("Drobna struktura"), QStringLiteral("Gruba struktura"),
                           QStringLiteral("Gładka matowa"), QStringLiteral("aksamit")}));
    // Outer spaces are ignored and a comma is read as a decimal point; empty or unreadable text
    // gives std::nullopt, meaning no bound.
    EXPECT_EQ(parseRangeBound(QStringLiteral(" 2,5 ")), 2.5);
    EXPECT_EQ(parseRangeBound(QString()), std::nullopt);
    EXPECT_EQ(parseRangeBound(QStringLiteral("kg")), std::nullopt);
}

TEST_F(TestPaintStockScreenState, KeptSearchTextsFollowTheListAsItChanges)
{
    // Declared outside the lambda so that the same texts pass through each call, as they would
    // while the page stays open.
    PaintSearchTexts texts;
    PaintStockScreenState state;
    const auto kept = [&] { return ids(state.filteredPowders(m_powders, true, texts)); };
    state.searchQuery = QStringLiteral(" ral 90 ");
    EXPECT_EQ(kept(), QStringList({QStringLiteral("black"), QStringLiteral("rim")}));
    EXPECT_EQ(kept(), shown(state));

    // The list changed in place and another query: the texts are those of the paints now.
    m_powders[1].name = QStringLiteral("Tiger ŻÓŁTY");
    // The list has the same length and the same ids as before, so only the renamed paint shows
    // whether a stale text was used. The query also needs case to be ignored for Polish letters.
    state.searchQuery = QStringLiteral("żółty");
    EXPECT_EQ(kept(), QStringList{QStringLiteral("grey")});
    // A paint added after the texts were first made has to be found as well.
    m_powders.append(filterPaint(QStringLiteral("new"), QStringLiteral("RAL 1021"), 1, 0));
    state.searchQuery = QStringLiteral("1021");
    EXPECT_EQ(kept(), QStringList{QStringLiteral("new")});
    // Other filters hold beside the search.
    state.searchQuery = QStringLiteral("ral");
    state.stockTab = PaintStockScreenState::primerTab;
    EXPECT_EQ(kept(), QStringList{QStringLiteral("primer")});
}

} // namespace
} // namespace tinctoria
