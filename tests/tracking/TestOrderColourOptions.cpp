/*
 * Checks the colour choices offered for a list of orders and the comparison that sorts them. The
 * first two tests pass orders to orderColourOptions and look at the resulting texts, and the third
 * feeds pairs of texts straight to compareColourOptions. Together they hold two kinds of sameness
 * apart: options are merged by exact text, while the comparison treats two texts with one RAL
 * number as equal.
 */
#include "support/TestSupport.h"

#include "support/OrderListSupport.h"
#include "tracking/OrderColourOptions.h"

namespace tinctoria {
namespace {

using test::listItem;
using test::listOrder;
using test::withItems;

TEST(TestOrderColourOptions, RalNumbersFirstThenPlainNames)
{
    const Instant at;
    Order black =
        withItems(listOrder(QStringLiteral("1"), at), {listItem(QStringLiteral("Brama"), QStringLiteral("RAL 9005"))});
    // An order that has items contributes its items' colours alone, so this text must not turn up
    // among the options.
    black.ralColor = QStringLiteral("ignored when there are items");
    const Order anthracite = withItems(listOrder(QStringLiteral("2"), at),
                                       {listItem(QStringLiteral("Felga"), QStringLiteral(" ral 7016 mat "))});
    const Order yellowAndGreen =
        withItems(listOrder(QStringLiteral("3"), at), {listItem(QStringLiteral("A"), QStringLiteral("RAL 1013")),
                                                       listItem(QStringLiteral("B"), QStringLiteral("Zielony")),
                                                       listItem(QStringLiteral("C"), QStringLiteral("  "))});
    Order noItems = listOrder(QStringLiteral("4"), at);
    // Without items the order's own text is split at commas: the pieces are trimmed, the empty one
    // between ",," is dropped, and RAL 9005 merges with the one from `black`.
    noItems.ralColor = QStringLiteral("RAL 3020, grafit ,,RAL 9005");
    Order internal =
        withItems(listOrder(QStringLiteral("5"), at), {listItem(QStringLiteral("Regał"), QStringLiteral("RAL 5010"))});
    internal.isInternal = true;

    OrderListFilter filter;
    // None of the orders has this colour, yet it must stay among the options because the filter
    // names it.
    filter.color = QStringLiteral("Czarny");
    // With `false` the internal order and its RAL 5010 stay out; passing `black` twice must not
    // repeat its colour.
    const QStringList options =
        orderColourOptions({black, anthracite, yellowAndGreen, noItems, internal, black}, false, filter);
    EXPECT_EQ(options, QStringList({QStringLiteral("RAL 1013"), QStringLiteral("RAL 3020"),
                                    QStringLiteral("ral 7016 mat"), QStringLiteral("RAL 9005"),
                                    QStringLiteral("Czarny"), QStringLiteral("grafit"), QStringLiteral("Zielony")}));
    EXPECT_EQ(orderColourOptions({black, internal}, true, OrderListFilter()),
              QStringList({QStringLiteral("RAL 5010")}));
}

TEST(TestOrderColourOptions, KeepsLetterCaseVariantsApart)
{
    const Order upper = withItems(listOrder(QStringLiteral("1"), Instant()),
                                  {listItem(QStringLiteral("A"), QStringLiteral("RAL 9005"))});
    const Order lower = withItems(listOrder(QStringLiteral("2"), Instant()),
                                  {listItem(QStringLiteral("B"), QStringLiteral("ral 9005"))});
    // Both texts carry the number 9005 and so compare as equal; merging by the comparison would
    // lose one of them. The checks leave open which of the two comes first.
    const QStringList options = orderColourOptions({upper, lower}, false, OrderListFilter());
    EXPECT_EQ(options.size(), 2);
    EXPECT_TRUE(options.contains(QStringLiteral("RAL 9005")));
    EXPECT_TRUE(options.contains(QStringLiteral("ral 9005")));
}

TEST(TestOrderColourOptions, ComparesByRalNumberOrLowerCaseText)
{
    struct Row {
        const char* a;
        const char* b;
        int sign;
    };
    const Row rows[] = {
        {"RAL 1013", "RAL 7016", -1},
        {"ral7016 mat", "RAL 1013", 1},  // spaces between RAL and the digits are optional
        {"RAL 9005 mat", "RAL 9005", 0}, // same number: equal
        {"Grafit", "RAL 9999", 1},       // a number comes first
        {"RAL 10134", "RAL 1013", 1},    // five digits: no RAL number at all
        {"XRAL 1013", "Biały", 1},       // RAL must start a word: plain text, "xral…" after "biały"
        {"Żółty", "zielony", 1},         // lower-case code units: "ż" after "z"
        {"Antracyt", "antracyt", 0},
    };
    for (const Row& row : rows) {
        const int result = compareColourOptions(QString::fromUtf8(row.a), QString::fromUtf8(row.b));
        // Reduces the result to -1, 0 or 1, so the rows fix the sign and not the size of what the
        // comparison returns.
        EXPECT_EQ((result > 0) - (result < 0), row.sign) << row.a << " vs " << row.b;
    }
}

} // namespace
} // namespace tinctoria
