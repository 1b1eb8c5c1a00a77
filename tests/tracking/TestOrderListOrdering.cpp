/*
 * Checks the four sort orders of the order list and their tie-breaks. A fixed set of nine orders
 * is sorted twice per case, once by filterAndSortOrders and once by std::sort with
 * compareOrdersForList, and both results must equal the same expected sequence. A short tag per
 * order makes the sequences readable. The comparison is also tried on all pairs, and a last test
 * fixes the sort captions.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "tracking/FilteredOrderList.h"
#include "tracking/OrderListOrdering.h"

#include <algorithm>

namespace tinctoria {
namespace {

using test::listOrder;
using test::localAt;
using test::utcAt;

// Orders whose keys tie in every way the tie-breaks have to settle.
QList<Order> ordersToSort()
{
    // Deadlines are compared by local day and not by hour: this order, `early` and `utcSameDay`
    // are due on 25 March at 18:00, 8:00 and 00:30, and only reception and number decide between
    // them.
    Order late = listOrder(QStringLiteral("ZL/2026/0010"), localAt(2026, 3, 2, 9));
    late.dueAt = localAt(2026, 3, 25, 18); // same day as `early`, later hour, received earlier
    Order early = listOrder(QStringLiteral("ZL/2026/0011"), localAt(2026, 3, 3, 9));
    early.dueAt = localAt(2026, 3, 25, 8);
    Order utcSameDay = listOrder(QStringLiteral("ZL/2026/0009"), localAt(2026, 3, 3, 9));
    utcSameDay.dueAt = utcAt("2026-03-24T23:30:00Z"); // the 25th in Warsaw; ties `early` on reception too
    Order soon = listOrder(QStringLiteral("ZL/2026/0012"), localAt(2026, 3, 1, 9));
    soon.dueAt = localAt(2026, 3, 24, 12);
    Order far = listOrder(QStringLiteral("ZL/2026/0013"), localAt(2026, 3, 1, 8));
    far.dueAt = localAt(2026, 4, 1, 0, 30); // after the clock change
    Order noDueNew = listOrder(QStringLiteral("ZL/2026/0014"), localAt(2026, 3, 5, 9));
    Order noDueOld = listOrder(QStringLiteral("ZL/2026/0015"), localAt(2026, 3, 4, 9));
    // Same reception and number: only the id tells them apart.
    Order twinB = listOrder(QStringLiteral("ZL/2026/0016"), localAt(2026, 3, 4, 9), QStringLiteral("b"));
    // The twins stand in the list as b before a, so a sort that merely kept the input order of
    // ties would fail.
    Order twinA = listOrder(QStringLiteral("ZL/2026/0016"), localAt(2026, 3, 4, 9), QStringLiteral("a"));
    return {late, early, utcSameDay, soon, far, noDueNew, noDueOld, twinB, twinA};
}

// The name is the only place where a case is described in words, since the generated test names
// carry just an index.
struct SortCase {
    const char* name;
    OrderListSort sort;
    QStringList expected; // "<number tail>" or "<number tail>/<id>" for the twins
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of the raw bytes of the struct.
void PrintTo(const SortCase& row, std::ostream* os) { *os << row.name; }

QString tag(const Order& order)
{
    QString text = order.number.right(4);
    // Only the twins have an id of one character, so the other orders get no suffix.
    if (order.id.size() == 1)
        text += QLatin1Char('/') + order.id;
    return text;
}

class TestOrderListOrdering : public ::testing::TestWithParam<SortCase> {};

TEST_P(TestOrderListOrdering, SortsWithFixedTieBreaks)
{
    const SortCase& row = GetParam();
    // Has to come before ordersToSort, because the local times there become instants in the
    // current zone.
    test::LocalZone zone;
    const QList<Order> orders = ordersToSort();
    const Instant now = localAt(2026, 3, 20, 12);
    // The default filter lets all nine orders through, so the result shows the sorting alone.
    const FilteredOrderList list = filterAndSortOrders(orders, true, {}, {}, OrderListFilter(), false, row.sort, now);
    QStringList sorted;
    for (qsizetype i = 0; i < list.count(); ++i)
        sorted.append(tag(list.at(i)));
    EXPECT_EQ(sorted, row.expected);

    // The pairwise comparison is the same order, and antisymmetric.
    QList<Order> byCompare = orders;
    // std::sort may reorder elements that compare as equal, so the result is fixed only because
    // the comparison ends with the id and leaves no ties.
    std::sort(byCompare.begin(), byCompare.end(),
              [&](const Order& a, const Order& b) { return compareOrdersForList(a, b, row.sort, now) < 0; });
    QStringList compared;
    for (const Order& order : byCompare)
        compared.append(tag(order));
    EXPECT_EQ(compared, row.expected);
    for (const Order& a : orders) {
        for (const Order& b : orders) {
            const int ab = compareOrdersForList(a, b, row.sort, now);
            const int ba = compareOrdersForList(b, a, row.sort, now);
            EXPECT_EQ(ab<0, ba> 0);
            // Both loops walk the same list, so equal addresses mean the same order; two different
            // orders must never compare as equal, not even the twins.
            EXPECT_EQ(ab == 0, &a == &b);
        }
    }
}

// "Oldest" is not the reverse of "newest": 0009 and 0011 were received at the same moment and keep
// that order in both, as do 0015 and the twins. In the same way "latest deadline" reverses the
// days but leaves 0009, 0011, 0010 within 25 March, and orders without a deadline stay last. Test
// names accept only letters, digits and underscores, hence "Row" plus the index.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestOrderListOrdering,
    ::testing::Values(SortCase{"newest received first, then number, then id",
                               OrderListSort::newest,
                               {"0014", "0015", "0016/a", "0016/b", "0009", "0011", "0010", "0012", "0013"}},
                      SortCase{"oldest received first, ties still newest first by number and id",
                               OrderListSort::oldest,
                               {"0013", "0012", "0010", "0009", "0011", "0015", "0016/a", "0016/b", "0014"}},
                      SortCase{"soonest deadline day; within a day newest received, then number; no deadline last",
                               OrderListSort::deadlineSoonest,
                               {"0012", "0009", "0011", "0010", "0013", "0014", "0015", "0016/a", "0016/b"}},
                      SortCase{"latest deadline day; same day ordered as under soonest; no deadline last",
                               OrderListSort::deadlineLatest,
                               {"0013", "0009", "0011", "0010", "0012", "0014", "0015", "0016/a", "0016/b"}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return "Row" + std::to_string(info.index); });

TEST(TestOrderListOrdering, SortLabels)
{
    EXPECT_EQ(label(OrderListSort::newest), QStringLiteral("Nowo dodane (od najnowszych)"));
    EXPECT_EQ(label(OrderListSort::oldest), QStringLiteral("Najstarsze przyjęcie"));
    EXPECT_EQ(label(OrderListSort::deadlineSoonest), QStringLiteral("Najbliższy termin realizacji"));
    EXPECT_EQ(label(OrderListSort::deadlineLatest), QStringLiteral("Najdalszy termin realizacji"));
}

} // namespace
} // namespace tinctoria
