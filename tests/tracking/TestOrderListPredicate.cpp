/*
 * Checks which orders pass a list filter. A fixed set of eight orders, placed around day
 * boundaries and the spring clock change, is matched against a table of filters, each with the
 * moment at which the list is looked at. Every case is asked in three ways that must agree: the
 * predicate on the order alone, the predicate with search texts prepared beforehand, and the
 * one-order function. The orders serve many rows at once, so changing a date, colour or amount in
 * one of them can move the expected result of several cases.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "tracking/OrderCustomerIndex.h"
#include "tracking/OrderListPredicate.h"
#include "tracking/OrderSearchText.h"

#include <QSet>

namespace tinctoria {
namespace {

using test::listItem;
using test::listOrder;
using test::localAt;
using test::utcAt;
using test::withItems;

const QString customerId = QStringLiteral("c-kowalski");

// Orders of one workshop around the spring clock change of 29 March 2026 (a Sunday) in Warsaw. The list is looked
// at on Monday 23 March unless a row says otherwise.
QList<Order> workshopOrders()
{
    // Received at the first moment of 10 March. Together with `b`, `c`, `d` and `e` it surrounds
    // both ends of that day for the range rows.
    Order a = withItems(listOrder(QStringLiteral("ZL/2026/0001"), localAt(2026, 3, 10)),
                        {listItem(QStringLiteral("Brama"), QStringLiteral("RAL 9005"), 4.0)});
    a.customerId = customerId;
    a.ralColor = QStringLiteral("RAL 9005");
    a.dueAt = localAt(2026, 3, 23); // today, at its first moment
    // Paid in full, which makes this the only order in the "paid" class; 40 of 100 makes `b` the
    // partial one.
    a.revenueGross = 100.0;
    a.amountPaid = 100.0;
    a.acceptedByName = QStringLiteral("Anna");
    a.notes = QStringLiteral("pilne malowanie");

    // 23:30 UTC on the 9th is 00:30 on the 10th in Warsaw, so the order belongs to the 10th
    // although its UTC date says otherwise.
    Order b = withItems(listOrder(QStringLiteral("ZL/2026/0002"), utcAt("2026-03-09T23:30:00Z")),
                        {listItem(QStringLiteral("Felga 17"), QStringLiteral("RAL 7016 mat"))});
    b.walkInName = QStringLiteral("Piotr Nowak");
    // The dashes disappear in the customer key, which the walk-in row spells as 600200300.
    b.walkInPhone = QStringLiteral("600-200-300");
    b.isWheelRenovation = true;
    b.ralColor = QStringLiteral("RAL 7016 mat");
    b.dueAt = localAt(2026, 3, 22, 12); // yesterday
    b.status = OrderStatus::painted;
    b.revenueGross = 100.0;
    b.amountPaid = 40.0;
    // The trailing space is there for the accepted-by row, which looks for "Bartek" without it.
    b.acceptedByName = QStringLiteral("Bartek ");

    // The last second of the 10th, still inside a range that ends on that day.
    Order c = withItems(listOrder(QStringLiteral("ZL/2026/0003"), localAt(2026, 3, 10, 23, 59, 59)),
                        {listItem(QStringLiteral("Balustrada"), QStringLiteral("ral 1013")),
                         listItem(QStringLiteral("Furtka"), QStringLiteral("RAL 9005"))});
    c.customerId = customerId;
    c.itemName = QStringLiteral("Balustrada i furtka");
    // Two colours in one text: a colour filter has to match one of the comma-separated parts, not
    // the whole text.
    c.ralColor = QStringLiteral("ral 1013, RAL 9005");
    c.dueAt = localAt(2026, 3, 29, 23, 30); // the short Sunday, late

    // 00:30 on the 11th in Warsaw, so a range that ends on the 10th must leave this order out.
    Order d = withItems(listOrder(QStringLiteral("ZL/2026/0004"), utcAt("2026-03-10T23:30:00Z")),
                        {listItem(QStringLiteral("Płot"), QStringLiteral("RAL 90"))});
    // No customer with this id is in the customer list, so the order has no name or phone to be
    // found by, yet it still passes when there are no conditions.
    d.customerId = QStringLiteral("c-deleted");
    // This is also the beginning of "RAL 9005", so it tells a match on whole colours from a match
    // on prefixes.
    d.ralColor = QStringLiteral("RAL 90");
    // Seven times 24 hours from midnight on 23 March end at 01:00 on the 30th, because the 29th
    // has only 23 hours. Counting hours instead of calendar days would wrongly let this order into
    // the week.
    d.dueAt = localAt(2026, 3, 30, 0, 30); // a week and a half-hour away
    d.revenueGross = 200.0;

    // The last second of the 9th. With no deadline set, this is the only order in the "without
    // deadline" row, and deadline ranges skip it.
    Order e = withItems(listOrder(QStringLiteral("ZL/2026/0005"), localAt(2026, 3, 9, 23, 59, 59)),
                        {listItem(QStringLiteral("Brama Żółta"), QStringLiteral("Zielony"))});
    e.customerId = customerId;
    e.ralColor = QStringLiteral("Zielony");
    e.status = OrderStatus::collected;

    Order f = listOrder(QStringLiteral("ZL/2026/0006"), localAt(2026, 3, 1));
    f.customerId = customerId;
    // The deadline has passed, but the order is collected, so it must not count as overdue.
    f.dueAt = localAt(2026, 3, 20, 10);
    f.status = OrderStatus::collected;

    Order h = withItems(listOrder(QStringLiteral("ZL/2026/0007"), localAt(2026, 3, 2)),
                        {listItem(QStringLiteral("Rama"), QStringLiteral("RAL 3020"))});
    h.customerId = customerId;
    h.dueAt = utcAt("2026-03-22T23:30:00Z"); // held in UTC: the 22nd there, the 23rd in Warsaw

    Order g = withItems(listOrder(QStringLiteral("PW/2026/0001"), localAt(2026, 3, 3)),
                        {listItem(QStringLiteral("Regał"), QStringLiteral("RAL 9005"))});
    // Own production is due today and has RAL 9005, so it would show up in the "today" and colour
    // rows if the two pages were not kept apart.
    g.isInternal = true;
    g.dueAt = localAt(2026, 3, 23, 9);

    return {a, b, c, d, e, f, h, g};
}

QList<Customer> workshopCustomers()
{
    Customer kowalski;
    kowalski.id = customerId;
    kowalski.name = QStringLiteral("Jan Kowalski");
    // The phone is searched as stored: "600 100" finds it, while "600100200" does not.
    kowalski.phone = QStringLiteral("600 100 200");
    return {kowalski};
}

// Plain numbers and not an instant: the rows are built before a test body has set the local zone,
// so the conversion has to wait until the test runs.
struct Now {
    int month = 3;
    int day = 23;
    int hour = 10;
};

// Rows are filled by position, so one that changes only a flag at the end must still pass {} for
// `now`. That gives the default moment, 23 March at 10:00.
struct PredicateCase {
    const char* name;
    OrderListFilter filter;
    QStringList expected; // numbers without the "ZL/2026/" prefix
    Now now = {};
    bool canViewPrices = true;
    bool ownProduction = false;
};

void PrintTo(const PredicateCase& row, std::ostream* os) { *os << row.name; }

OrderListFilter with(OrderListFilter::Changes changes) { return OrderListFilter().copyWith(changes); }

class TestOrderListPredicate : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(TestOrderListPredicate, PassesTheExpectedOrders)
{
    const PredicateCase& row = GetParam();
    // Has to be in place before the orders and the days are built, since both turn local times
    // into instants.
    test::LocalZone zone;
    const QList<Order> orders = workshopOrders();
    const OrderCustomerIndex customers(workshopCustomers());
    // Both lambdas refer to the index by reference, so it must outlive each use of them, including
    // the calls through the predicate.
    const CustomerTextOf name = [&](const Order& order) { return customers.name(order); };
    const CustomerTextOf phone = [&](const Order& order) { return customers.phone(order); };
    const LocalDays days(localAt(2026, row.now.month, row.now.day, row.now.hour));
    const OrderListPredicate predicate(row.filter, row.ownProduction, row.canViewPrices, name, phone, days);

    QStringList passed;
    for (const Order& order : orders) {
        // remove() changes the string in place, hence the copy of the number. "PW/2026/0001" lacks
        // the prefix and is kept whole, as the own production row expects.
        if (predicate.matches(order))
            passed.append(QString(order.number).remove(QStringLiteral("ZL/2026/")));
    }
    EXPECT_EQ(passed, row.expected);

    // Searching texts prepared beforehand gives the same answers.
    const OrderSearchTexts texts(orders, workshopCustomers(), row.ownProduction);
    // Prepared texts are looked up by position, so they must come from the same list in the same
    // order as `orders`.
    for (qsizetype i = 0; i < orders.size(); ++i)
        EXPECT_EQ(predicate.matches(orders.at(i), texts.textOf(i)), predicate.matches(orders.at(i)))
            << orders.at(i).number.toStdString();

    // The one-order form agrees with the list form.
    for (const Order& order : orders) {
        // Takes the moment itself where the predicate takes prepared days, and must reach the same
        // answer for it.
        EXPECT_EQ(orderMatchesListFilter(order, row.filter, row.ownProduction, row.canViewPrices, name, phone,
                                         localAt(2026, row.now.month, row.now.day, row.now.hour)),
                  predicate.matches(order))
            << order.number.toStdString();
    }
}

// Spells out the key that belongs to `customerId`; the two must be changed together.
const QString kowalskiKey = QStringLiteral("customer:c-kowalski");

// Expected numbers follow the order of workshopOrders. Date rows count local days, not moments:
// order 0001 was due at 00:00 on the 23rd, yet at 10:00 that day it is "today" and becomes overdue
// only on the 24th. On Sunday the 29th the week already holds 0004, due on the 30th. An order
// without a value counts as unpaid, and without the price right the payment condition is skipped
// instead of hiding orders. The search "felga 17 ral 7016" works because an item's colour follows
// its name in the searched text.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestOrderListPredicate,
    ::testing::Values(
        PredicateCase{
            "no conditions: every customer order", {}, {"0001", "0002", "0003", "0004", "0005", "0006", "0007"}},
        PredicateCase{"own production page", {}, {"PW/2026/0001"}, {}, true, true},
        // Date chips with local calendar days.
        PredicateCase{"today: from midnight, and a UTC deadline of the 22nd that is the 23rd here",
                      with({.date = OrderDateFilter::today}),
                      {"0001", "0007"}},
        PredicateCase{"tomorrow on the eve of the short day: its late hour in, next midnight out",
                      with({.date = OrderDateFilter::tomorrow}),
                      {"0003"},
                      {3, 28, 12}},
        PredicateCase{"tomorrow with nothing due", with({.date = OrderDateFilter::tomorrow}), {}},
        PredicateCase{"7 dni on a Monday: Monday to the short Sunday, not the next Monday nor yesterday",
                      with({.date = OrderDateFilter::week}),
                      {"0001", "0003", "0007"}},
        PredicateCase{"7 dni seen on the short Sunday itself",
                      with({.date = OrderDateFilter::week}),
                      {"0003", "0004"},
                      {3, 29, 12}},
        PredicateCase{
            "overdue: painted yesterday yes, collected no", with({.date = OrderDateFilter::overdue}), {"0002"}},
        PredicateCase{"overdue a day later: today's orders have become overdue",
                      with({.date = OrderDateFilter::overdue}),
                      {"0001", "0002", "0007"},
                      {3, 24, 0}},
        PredicateCase{"without deadline", with({.date = OrderDateFilter::withoutDeadline}), {"0005"}},
        // Stage, customer, accepted-by, kind.
        PredicateCase{"stage painted", with({.status = OrderStatus::painted}), {"0002"}},
        PredicateCase{
            "registered customer", with({.customerKey = kowalskiKey}), {"0001", "0003", "0005", "0006", "0007"}},
        PredicateCase{"walk-in customer by name and phone digits",
                      with({.customerKey = QStringLiteral("walkin:piotr nowak:600200300")}),
                      {"0002"}},
        PredicateCase{"accepted by, trimmed on the order", with({.acceptedBy = QStringLiteral("Bartek")}), {"0002"}},
        PredicateCase{"accepted by counts letter case", with({.acceptedBy = QStringLiteral("anna")}), {}},
        PredicateCase{"wheels", with({.kind = OrderKindFilter::wheels}), {"0002"}},
        PredicateCase{
            "general", with({.kind = OrderKindFilter::general}), {"0001", "0003", "0004", "0005", "0006", "0007"}},
        // Payment classes, only with the price right.
        PredicateCase{"paid", with({.payment = OrderPaymentFilter::paid}), {"0001"}},
        PredicateCase{"partial", with({.payment = OrderPaymentFilter::partial}), {"0002"}},
        PredicateCase{"unpaid, orders without a value included",
                      with({.payment = OrderPaymentFilter::unpaid}),
                      {"0003", "0004", "0005", "0006", "0007"}},
        PredicateCase{"payment ignored without the price right",
                      with({.payment = OrderPaymentFilter::paid}),
                      {"0001", "0002", "0003", "0004", "0005", "0006", "0007"},
                      {},
                      false},
        // Colour: whole tokens of the order's colours and its items' colours, trimmed, any letter case.
        PredicateCase{
            "colour of an item or of the order", with({.color = QStringLiteral("ral 9005")}), {"0001", "0003"}},
        PredicateCase{"colour is a whole token, not a beginning", with({.color = QStringLiteral("RAL 90")}), {"0004"}},
        PredicateCase{
            "colour typed with spaces and capitals", with({.color = QStringLiteral("  ral 7016 MAT ")}), {"0002"}},
        PredicateCase{"blank colour is no condition",
                      with({.color = QStringLiteral("  ")}),
                      {"0001", "0002", "0003", "0004", "0005", "0006", "0007"}},
        // Search: number, item names and colours, order colour, customer name and phone; not the notes.
        PredicateCase{"four digits of a RAL number", with({.query = QStringLiteral("9005")}), {"0001", "0003"}},
        PredicateCase{"item name in another letter case", with({.query = QStringLiteral(" BRAMA ")}), {"0001", "0005"}},
        PredicateCase{"order number", with({.query = QStringLiteral("zl/2026/0003")}), {"0003"}},
        PredicateCase{"customer name", with({.query = QStringLiteral("nowak")}), {"0002"}},
        PredicateCase{"phone typed without its spaces", with({.query = QStringLiteral("600100200")}), {}},
        PredicateCase{"phone typed as stored",
                      with({.query = QStringLiteral("600 100")}),
                      {"0001", "0003", "0005", "0006", "0007"}},
        PredicateCase{
            "item name and its colour together", with({.query = QStringLiteral("felga 17 ral 7016")}), {"0002"}},
        PredicateCase{"Polish letters are not folded", with({.query = QStringLiteral("zolta")}), {}},
        PredicateCase{"Polish letters in capitals", with({.query = QStringLiteral("ŻÓŁTA")}), {"0005"}},
        PredicateCase{"notes are not searched", with({.query = QStringLiteral("pilne")}), {}},
        // Date range: local calendar days, both bounds inclusive.
        PredicateCase{"received on the 10th at any hour",
                      with({.from = QDate(2026, 3, 10), .to = QDate(2026, 3, 10)}),
                      {"0001", "0002", "0003"}},
        PredicateCase{"received from the 10th", with({.from = QDate(2026, 3, 10)}), {"0001", "0002", "0003", "0004"}},
        PredicateCase{"received until the 9th", with({.to = QDate(2026, 3, 9)}), {"0005", "0006", "0007"}},
        PredicateCase{
            "deadline range leaves out orders without a deadline",
            with({.rangeField = OrderRangeDateField::deadline, .from = QDate(2026, 3, 23), .to = QDate(2026, 3, 29)}),
            {"0001", "0003", "0007"}},
        PredicateCase{
            "inverted range passes nothing", with({.from = QDate(2026, 3, 11), .to = QDate(2026, 3, 10)}), {}},
        // Conditions combine.
        PredicateCase{
            "search, chip and stage together",
            with({.query = QStringLiteral("ral"), .date = OrderDateFilter::week, .status = OrderStatus::accepted}),
            {"0001", "0003", "0007"}}),
    [](const ::testing::TestParamInfo<PredicateCase>& info) { return "Row" + std::to_string(info.index); });

} // namespace
} // namespace tinctoria
