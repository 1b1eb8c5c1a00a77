/*
 * Checks the order list filter as a value: how it is written to JSON and read back, how copyWith
 * derives a changed filter, and how its conditions are counted. One helper gives a filter with all
 * fields set away from their defaults, which serves the writing, copying and counting tests.
 * Reading is tolerant, so a field that cannot be understood falls back to its default without
 * disturbing the others.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "tracking/OrderListFilter.h"

namespace tinctoria {
namespace {

// All eleven fields differ from their defaults, so a field forgotten in writing, reading or
// comparing shows up in the round trip. A new field belongs here too.
OrderListFilter everyCondition()
{
    OrderListFilter filter;
    filter.query = QStringLiteral("brama");
    filter.date = OrderDateFilter::overdue;
    filter.status = OrderStatus::painted;
    filter.color = QStringLiteral("RAL 9005");
    filter.customerKey = QStringLiteral("customer:c-1");
    filter.kind = OrderKindFilter::wheels;
    filter.payment = OrderPaymentFilter::partial;
    filter.acceptedBy = QStringLiteral("Anna");
    filter.rangeField = OrderRangeDateField::deadline;
    filter.from = QDate(2026, 3, 1);
    filter.to = QDate(2026, 3, 31);
    return filter;
}

TEST(TestOrderListFilter, WritesElevenKeysInOrder)
{
    // The dumps are compared as bytes, so the key order, the enum names and the ISO form of the
    // dates are all fixed. Renaming a key or value would make filters written earlier read back as
    // defaults.
    EXPECT_EQ(json::dump(everyCondition().toJson()),
              QByteArray(R"({"query":"brama","date":"overdue","status":"painted","color":"RAL 9005",)"
                         R"("customerKey":"customer:c-1","kind":"wheels","payment":"partial","acceptedBy":"Anna",)"
                         R"("rangeField":"deadline","from":"2026-03-01","to":"2026-03-31"})"));
    // Unset fields are still written: the search text as an empty string, the optional ones as
    // null and the enums by their default names.
    EXPECT_EQ(json::dump(OrderListFilter().toJson()),
              QByteArray(R"({"query":"","date":"all","status":null,"color":null,"customerKey":null,"kind":"all",)"
                         R"("payment":"all","acceptedBy":null,"rangeField":"received","from":null,"to":null})"));
}

TEST(TestOrderListFilter, ReadsBackWhatItWrites)
{
    EXPECT_EQ(OrderListFilter::fromJson(everyCondition().toJson()), everyCondition());
    EXPECT_EQ(OrderListFilter::fromJson(OrderListFilter().toJson()), OrderListFilter());
}

TEST(TestOrderListFilter, ReadingNeverFails)
{
    // The rows with date-times depend on the local zone, so this object has to live until the loop
    // is done.
    test::LocalZone zone;
    struct Row {
        const char* name;
        const char* json;
        OrderListFilter expected;
    };
    // Only "tomorrow" is a known value in its row. The unknown status, the capital in "Wheels", a
    // payment value that belongs to the date chip and a number for the range field are each
    // dropped on their own.
    OrderListFilter tomorrowOnly;
    tomorrowOnly.date = OrderDateFilter::tomorrow;
    OrderListFilter untrimmed;
    untrimmed.query = QStringLiteral("  brama ");
    untrimmed.color = QStringLiteral(" RAL 9005");
    OrderListFilter fromDateTime;
    fromDateTime.from = QDate(2026, 3, 10); // 23:30 UTC is already the 10th in Warsaw
    // The text for this bound carries no offset, so it is taken as local time and keeps its
    // written day.
    fromDateTime.to = QDate(2026, 3, 12);
    const Row rows[] = {
        {"not a map", R"([1, 2])", OrderListFilter()},
        {"empty map", R"({})", OrderListFilter()},
        {"unknown names and a stage no order has", R"({"date":"tomorrow","status":"ready","kind":"Wheels",
          "payment":"overdue","rangeField":7})",
         tomorrowOnly},
        {"empty and mistyped texts", R"({"query":5,"color":"","customerKey":false,"acceptedBy":"","status":null})",
         OrderListFilter()},
        {"texts kept as they stand", R"({"query":"  brama ","color":" RAL 9005"})", untrimmed},
        {"dates that are no dates", R"({"from":"wczoraj","to":20260301})", OrderListFilter()},
        {"date-times give their local day", R"({"from":"2026-03-09T23:30:00Z","to":"2026-03-12T08:00:00"})",
         fromDateTime},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OrderListFilter::fromJson(json::parse(row.json)), row.expected) << row.name;
}

TEST(TestOrderListFilter, CopyWithReplacesAndClears)
{
    const OrderListFilter full = everyCondition();
    // Designated initializers must follow the order in which the members of the changes struct are
    // declared, so a value and its clear flag cannot be listed in just any order.
    OrderListFilter changed = full.copyWith({.query = QStringLiteral("felga"), .clearStatus = true, .clearTo = true});
    EXPECT_EQ(changed.query, QStringLiteral("felga"));
    EXPECT_EQ(changed.status, std::nullopt);
    EXPECT_EQ(changed.to, std::nullopt);
    EXPECT_EQ(changed.from, full.from);
    // An empty set of changes gives an equal filter: a member left out means "keep", which is why
    // clearing an optional field needs a flag of its own.
    EXPECT_EQ(changed.copyWith({}), changed);
    // A clear flag wins over a value for the same field.
    EXPECT_EQ(full.copyWith({.color = QStringLiteral("RAL 1013"), .clearColor = true}).color, std::nullopt);
    // Clearing both bounds also removes the range from the count, although the range field still
    // says deadline.
    const OrderListFilter cleared = full.copyWith({.clearStatus = true,
                                                   .clearColor = true,
                                                   .clearCustomerKey = true,
                                                   .clearAcceptedBy = true,
                                                   .clearFrom = true,
                                                   .clearTo = true});
    EXPECT_EQ(cleared.advancedConditionCount(), 2); // kind and payment stay
}

TEST(TestOrderListFilter, CountsConditions)
{
    struct Row {
        const char* name;
        OrderListFilter filter;
        bool active;
        int advanced;
        bool inverted;
    };
    const OrderListFilter none;
    // Search text, date chip, stage and colour make a filter active but are not advanced;
    // customer, kind, payment, accepting person and range are both. A blank search or a range
    // field without bounds does not count at all. An inverted range still counts as one condition.
    const Row rows[] = {
        {"default", none, false, 0, false},
        {"blank search", none.copyWith({.query = QStringLiteral("   ")}), false, 0, false},
        {"search", none.copyWith({.query = QStringLiteral(" x ")}), true, 0, false},
        {"chip", none.copyWith({.date = OrderDateFilter::withoutDeadline}), true, 0, false},
        {"stage", none.copyWith({.status = OrderStatus::accepted}), true, 0, false},
        {"colour", none.copyWith({.color = QStringLiteral("RAL 9005")}), true, 0, false},
        {"range field alone", none.copyWith({.rangeField = OrderRangeDateField::deadline}), false, 0, false},
        {"one bound", none.copyWith({.to = QDate(2026, 3, 1)}), true, 1, false},
        {"both bounds count once", none.copyWith({.from = QDate(2026, 3, 1), .to = QDate(2026, 3, 1)}), true, 1, false},
        {"inverted by a day", none.copyWith({.from = QDate(2026, 3, 2), .to = QDate(2026, 3, 1)}), true, 1, true},
        {"all five", everyCondition(), true, 5, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.filter.hasActiveConditions(), row.active) << row.name;
        EXPECT_EQ(row.filter.advancedConditionCount(), row.advanced) << row.name;
        EXPECT_EQ(row.filter.hasInvertedRange(), row.inverted) << row.name;
    }
}

} // namespace
} // namespace tinctoria
