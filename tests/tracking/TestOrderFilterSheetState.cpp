/*
 * Exercises the state behind a filter sheet: it is built from a filter plus the known customers
 * and accepting persons, changed through setters, and read back as a filter. The tests cover the
 * sorted choice lists, replacing and clearing single fields, the reset, the check for an inverted
 * range, and the day and label shown for a bound. Each test builds its own state, but the calls
 * inside a test build on one another, so their order matters.
 */
#include "support/TestSupport.h"

#include "support/OrderListSupport.h"
#include "tracking/OrderFilterSheetState.h"

namespace tinctoria {
namespace {

OrderListFilter listFilter()
{
    OrderListFilter filter;
    filter.query = QStringLiteral("brama");
    filter.date = OrderDateFilter::week;
    filter.status = OrderStatus::accepted;
    filter.color = QStringLiteral("RAL 9005");
    // Neither this customer nor "Zenon" below is in the lists that the first test supplies, so
    // both have to be added to the choices from the filter itself. The `to` bound stays unset.
    filter.customerKey = QStringLiteral("customer:gone");
    filter.kind = OrderKindFilter::wheels;
    filter.payment = OrderPaymentFilter::paid;
    filter.acceptedBy = QStringLiteral("Zenon");
    filter.rangeField = OrderRangeDateField::deadline;
    filter.from = QDate(2026, 3, 1);
    return filter;
}

TEST(TestOrderFilterSheetState, ChoicesAreSortedAndKeepWhatTheFilterNames)
{
    // QMap iterates by key, so "ADAM" (customer:3) comes before "adam" (customer:4). Their labels
    // are equal when letter case is ignored, and the sort must leave them in that order.
    const QMap<QString, QString> customers{
        {QStringLiteral("customer:1"), QStringLiteral("Żaneta")},
        {QStringLiteral("customer:2"), QStringLiteral("zenon")},
        {QStringLiteral("customer:3"), QStringLiteral("ADAM")},
        {QStringLiteral("customer:4"), QStringLiteral("adam")},
        {QStringLiteral("walkin:bartek:"), QStringLiteral("Bartek")},
    };
    const OrderFilterSheetState state(listFilter(), customers, {QStringLiteral("Ola"), QStringLiteral("Anna")}, true);
    QStringList labels;
    for (const CustomerChoice& choice : state.customerChoices())
        labels.append(choice.label);
    // Capitals sort with small letters, a Polish letter after z; equal labels keep their key order.
    EXPECT_EQ(labels, QStringList({QStringLiteral("ADAM"), QStringLiteral("adam"), QStringLiteral("Bartek"),
                                   QStringLiteral("Zapisany klient (brak na liście)"), QStringLiteral("zenon"),
                                   QStringLiteral("Żaneta")}));
    // The placeholder label is sorted like a name: "zapisany…" falls after "bartek" and before
    // "zenon", which gives index 3. The key behind it is still the one from the filter.
    EXPECT_EQ(state.customerChoices().at(3).key, QStringLiteral("customer:gone"));
    EXPECT_EQ(state.acceptedByChoices(),
              QStringList({QStringLiteral("Anna"), QStringLiteral("Ola"), QStringLiteral("Zenon")}));
    // Untouched, the sheet gives back the filter it was given, the missing customer included.
    EXPECT_EQ(state.filter(), listFilter());
}

TEST(TestOrderFilterSheetState, EachChoiceReplacesOneField)
{
    OrderFilterSheetState state(OrderListFilter(), {}, {}, true);
    state.setCustomerKey(QStringLiteral("customer:1"));
    state.setKind(OrderKindFilter::general);
    state.setPayment(OrderPaymentFilter::unpaid);
    state.setAcceptedBy(QStringLiteral("Anna"));
    state.setRangeField(OrderRangeDateField::deadline);
    state.setBound(RangeBound::to, QDate(2026, 3, 31));
    // Customer, kind, payment, accepting person and the date range make five; the range field and
    // its bound count together as one.
    EXPECT_EQ(state.filter().advancedConditionCount(), 5);
    state.setCustomerKey(std::nullopt);
    state.setAcceptedBy(std::nullopt);
    state.setBound(RangeBound::to, std::nullopt);
    // Passing nullopt clears a field. The range field stays on deadline even though no bound is
    // left, so it has to be named in the expected filter.
    EXPECT_EQ(state.filter(), OrderListFilter().copyWith({.kind = OrderKindFilter::general,
                                                          .payment = OrderPaymentFilter::unpaid,
                                                          .rangeField = OrderRangeDateField::deadline}));
}

TEST(TestOrderFilterSheetState, ClearKeepsTheListsOwnConditions)
{
    OrderFilterSheetState state(listFilter(), {}, {}, true);
    state.setBound(RangeBound::to, QDate(2026, 3, 2));
    // Resets customer, kind, payment, accepting person, range field and both bounds, whether they
    // came from the initial filter or from a setter. The search text, date chip, status and colour
    // survive.
    state.clearOwnConditions();
    OrderListFilter expected;
    expected.query = QStringLiteral("brama");
    expected.date = OrderDateFilter::week;
    expected.status = OrderStatus::accepted;
    expected.color = QStringLiteral("RAL 9005");
    EXPECT_EQ(state.filter(), expected);
}

TEST(TestOrderFilterSheetState, InvertedRangeCannotBeApplied)
{
    OrderFilterSheetState state(OrderListFilter(), {}, {}, false);
    state.setBound(RangeBound::from, QDate(2026, 3, 10));
    // Equal bounds form a valid range of one day; only a `to` before `from` blocks applying, and
    // dropping either end of such a pair lifts the block.
    state.setBound(RangeBound::to, QDate(2026, 3, 10));
    EXPECT_TRUE(state.canApply());
    state.setBound(RangeBound::to, QDate(2026, 3, 9));
    EXPECT_FALSE(state.canApply());
    state.setBound(RangeBound::from, std::nullopt);
    EXPECT_TRUE(state.canApply());
}

TEST(TestOrderFilterSheetState, PickerOpensOnTheBoundTheOtherOrToday)
{
    const QDate today(2026, 3, 23);
    OrderFilterSheetState state(OrderListFilter(), {}, {}, true);
    // The order of preference is the bound itself, then the opposite bound, then today. The steps
    // below add one bound at a time to reach each case.
    EXPECT_EQ(state.pickerInitialDay(RangeBound::from, today), today);
    state.setBound(RangeBound::to, QDate(2026, 4, 1));
    EXPECT_EQ(state.pickerInitialDay(RangeBound::from, today), QDate(2026, 4, 1));
    EXPECT_EQ(state.pickerInitialDay(RangeBound::to, today), QDate(2026, 4, 1));
    state.setBound(RangeBound::from, QDate(2026, 3, 5));
    // Both bounds are set now, so the bound's own day wins over 1 April from the other end.
    EXPECT_EQ(state.pickerInitialDay(RangeBound::from, today), QDate(2026, 3, 5));
    EXPECT_EQ(state.boundLabel(RangeBound::from), QStringLiteral("Od: 05.03.2026"));
    state.setBound(RangeBound::to, std::nullopt);
    EXPECT_EQ(state.boundLabel(RangeBound::to), QStringLiteral("Do: dowolna data"));
}

} // namespace
} // namespace tinctoria
