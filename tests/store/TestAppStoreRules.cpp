/*
 * Exercises the free rule functions that the store relies on, using hand-built records and no
 * store, data file or backend. The sorting, replacing and merging rules change the list they are
 * given, so those tests call the rule first and then read the list back, often through namesOf.
 * The validity, duplicate and access rules return a verdict that is compared with a row of a
 * table. Two of these tables are parameterised suites, so each row runs and is reported as a test
 * of its own. The tests share no state and can run in any order.
 */
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "store/AppStoreRules.h"

#include <cmath>
#include <limits>

namespace tinctoria::test {
namespace {

using namespace tinctoria::rules;

// Reads the texts as UTF-8, which keeps Polish letters such as "Ż" intact. Fields not named here
// keep their defaults, so a test that passes no tax number gets a customer with an empty one.
Customer customer(const char* id, const char* name, const char* taxId = "")
{
    return Customer{.id = QString::fromUtf8(id), .name = QString::fromUtf8(name), .taxId = QString::fromUtf8(taxId)};
}

// Works for each record type with a name that fits a QStringList. Comparing names alone keeps the
// expected order readable and leaves the other fields out of the comparison.
template<typename Record>
QStringList namesOf(const QList<Record>& records)
{
    QStringList names;
    for (const Record& record : records)
        names.append(record.name);
    return names;
}

TEST(TestAppStoreRules, CustomersSortByLowerCasedNameInCodeUnitOrder)
{
    QList<Customer> customers{customer("1", "zenon"), customer("2", "Żaneta"), customer("3", "Adam"),
                              customer("4", "bartek")};
    sortCustomers(customers);
    // "ż" (U+017C) comes after every ASCII letter in code-unit order.
    EXPECT_EQ(namesOf(customers), (QStringList{"Adam", "bartek", "zenon", "Żaneta"}));
}

TEST(TestAppStoreRules, ApplicatorsAndPaintSuppliersSortCaseSensitively)
{
    QList<Applicator> applicators{Applicator{.id = "1", .name = "beta"}, Applicator{.id = "2", .name = "Gamma"},
                                  Applicator{.id = "3", .name = "Alfa"}};
    sortByName(applicators);
    // "G" (71) precedes "b" (98) in code-unit order, so "Gamma" stands before "beta". A comparison
    // that ignored case would give Alfa, beta, Gamma.
    EXPECT_EQ(namesOf(applicators), (QStringList{"Alfa", "Gamma", "beta"}));

    QList<PaintSupplier> suppliers{PaintSupplier{.id = "1", .name = "tiger"},
                                   PaintSupplier{.id = "2", .name = "Axalta"}};
    sortByName(suppliers);
    EXPECT_EQ(namesOf(suppliers), (QStringList{"Axalta", "tiger"}));
}

TEST(TestAppStoreRules, PreferredWorkshopSuppliersComeFirst)
{
    QList<WorkshopSupplier> suppliers;
    // Only the first element spells out std::pair; the braces after it are converted to the type
    // deduced from it.
    for (const auto& [name, preferred] : {std::pair{"Cynk", false}, {"Beta", true}, {"Alfa", false}, {"Delta", true}})
        suppliers.append(
            WorkshopSupplier{.id = QString::fromUtf8(name), .name = QString::fromUtf8(name), .preferred = preferred});
    sortWorkshopSuppliers(suppliers);
    // The preferred flag outranks the name: "Delta" stands before "Alfa" because it is preferred.
    // Within the preferred and the other suppliers the names ascend.
    EXPECT_EQ(namesOf(suppliers), (QStringList{"Beta", "Delta", "Alfa", "Cynk"}));
}

// One candidate to be checked against the two stored customers. A candidateId equal to a stored id
// stands for editing that customer, any other id for adding a new one.
struct TaxRow {
    const char* name;
    const char* candidateId;
    const char* candidateTax;
    bool duplicate;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TaxRow& row, std::ostream* os) { *os << row.name; }

class TestAppStoreRulesTax : public ::testing::TestWithParam<TaxRow> {};

TEST_P(TestAppStoreRulesTax, DuplicateTaxNumberComparesDigitsOfOtherCustomers)
{
    // The stored number carries a prefix, a space and hyphens, so a plain text comparison with
    // "1234567890" would miss it. The second customer has no number, which gives candidates
    // without digits something they could wrongly match.
    const QList<Customer> customers{customer("k1", "Anna", "PL 123-456-78-90"), customer("k2", "Bolek", "")};
    const TaxRow& row = GetParam();
    const Customer candidate = customer(row.candidateId, "Nowy", row.candidateTax);
    EXPECT_EQ(hasDuplicateTaxNumber(customers, candidate), row.duplicate);
    // The predicate and the throwing check must agree on each row. ADD_FAILURE is reached only
    // when the check returned without throwing.
    if (row.duplicate) {
        try {
            checkDuplicateTaxNumber(customers, candidate);
            ADD_FAILURE() << "no error";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Klient o tym numerze NIP jest już zapisany."));
        }
    } else {
        EXPECT_NO_THROW(checkDuplicateTaxNumber(customers, candidate));
    }
}

// "PL 123-456-78-90" reduces to 1234567890, which equals the first candidate. The second has the
// same digits but also the id k1, and a customer does not clash with itself. "brak" reduces to no
// digits, as does the empty number of k2, and two missing numbers do not count as duplicates.
INSTANTIATE_TEST_SUITE_P(Rows, TestAppStoreRulesTax,
                         ::testing::Values(TaxRow{"SameDigitsOtherSpelling", "new", "1234567890", true},
                                           TaxRow{"SameCustomerEdited", "k1", "1234567890", false},
                                           TaxRow{"OtherDigits", "new", "1234567891", false},
                                           TaxRow{"NoDigitsAgainstEmpty", "new", "brak", false},
                                           TaxRow{"Empty", "new", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TestAppStoreRules, CustomerInUseAndDuplicateApplicatorModel)
{
    Order order;
    order.customerId = QStringLiteral("k1");
    EXPECT_TRUE(isCustomerInUse({order}, QStringLiteral("k1")));
    EXPECT_FALSE(isCustomerInUse({order}, QStringLiteral("k2")));

    const QList<Applicator> applicators{Applicator{.id = "a1", .model = "Gema OptiFlex"}};
    // Models are compared without regard to case or surrounding spaces, so "  gema optiflex "
    // equals "Gema OptiFlex". As with tax numbers, the record with the same id is left out, which
    // lets an applicator be saved again unchanged.
    EXPECT_TRUE(hasDuplicateApplicatorModel(applicators, Applicator{.id = "a2", .model = "  gema optiflex "}));
    EXPECT_FALSE(hasDuplicateApplicatorModel(applicators, Applicator{.id = "a1", .model = "Gema OptiFlex"}));
    EXPECT_FALSE(hasDuplicateApplicatorModel(applicators, Applicator{.id = "a2", .model = "Wagner"}));
}

TEST(TestAppStoreRules, MoneyAmountHasAtMostTwoDecimals)
{
    struct Row {
        double amount;
        bool valid;
    };
    // The sum 0.1 + 0.2 is stored as about 0.30000000000000004 and must still pass, so the rule
    // needs a tolerance for binary rounding. That tolerance has to stay far below the half cent by
    // which 12.345 misses a two-decimal amount. Zero is accepted; negative and non-finite values
    // are not.
    const Row rows[] = {{0.0, true},
                        {12.34, true},
                        {0.1 + 0.2, true},
                        {1234567.89, true},
                        {12.345, false},
                        {-0.01, false},
                        {std::numeric_limits<double>::infinity(), false},
                        {std::nan(""), false}};
    for (const Row& row : rows)
        EXPECT_EQ(isMoneyAmount(row.amount), row.valid) << row.amount;
}

TEST(TestAppStoreRules, PowderCostMultipliesKilogramsByUnitCost)
{
    const QList<Powder> powders{Powder{.id = "p1", .unitCost = 40.0}, Powder{.id = "p2", .unitCost = 10.0}};
    // 1.5 kg at 40.0 gives 60 and 0.5 kg at 10.0 gives 5, together 65. The 9 kg without a powder
    // id and the 2 kg of a powder missing from the list add nothing and raise no error.
    EXPECT_DOUBLE_EQ(powderCost({{QStringLiteral("p1"), 1.5},
                                 {QStringLiteral("p2"), 0.5},
                                 {std::nullopt, 9.0},
                                 {QStringLiteral("gone"), 2.0}},
                                powders),
                     65.0);
}

TEST(TestAppStoreRules, NewItemValidityAndIds)
{
    struct Row {
        const char* name;
        qint64 quantity;
        double area;
        bool valid;
    };
    // An area of zero is valid while a quantity of zero is not, and a name of spaces counts as
    // empty. NaN needs its own row because each ordered comparison with it is false, so a test
    // such as "area < 0" would let it through.
    const Row rows[] = {{"Felga", 1, 0.0, true},
                        {"  ", 1, 1.0, false},
                        {"Felga", 0, 1.0, false},
                        {"Felga", 1, -0.1, false},
                        {"Felga", 1, std::numeric_limits<double>::quiet_NaN(), false}};
    for (const Row& row : rows) {
        OrderItem item;
        item.name = QString::fromUtf8(row.name);
        item.quantity = row.quantity;
        item.areaM2 = row.area;
        EXPECT_EQ(isValidNewItem(item), row.valid) << row.name << " " << row.quantity << " " << row.area;
    }
    OrderItem item;
    // An item without an id receives one of 36 characters, the length of a UUID written with
    // hyphens and without braces. An id that is already set is kept, so calling this on a stored
    // item does not change its identity.
    EXPECT_EQ(withItemId(item).id.size(), 36);
    item.id = QStringLiteral("keep");
    EXPECT_EQ(withItemId(item).id, QStringLiteral("keep"));

    OrderItem a, b;
    a.id = QStringLiteral("a");
    b.id = QStringLiteral("b");
    EXPECT_EQ(remainingItems({a, b}, QStringLiteral("a")), QList<OrderItem>{b});
}

TEST(TestAppStoreRules, MemberRowBecomesAnAssignee)
{
    // An owner gets both rights although the row has no right columns. The display name is blank
    // after trimming, so the owner's fallback name is used.
    EXPECT_EQ(memberAsAssignee(Json{{"user_id", "u1"}, {"role", "owner"}, {"display_name", "  "}}),
              (OrderAssignee{.id = "u1", .name = "Właściciel", .canEdit = true, .canInternal = true}));
    // Here the display name is missing altogether and the fallback is the one for workers. Rights
    // absent from the row are read as not granted.
    EXPECT_EQ(memberAsAssignee(Json{{"user_id", "u2"}, {"role", "worker"}, {"can_edit_orders", true}}),
              (OrderAssignee{.id = "u2", .name = "Pracownik bez nazwy", .canEdit = true, .canInternal = false}));
    EXPECT_EQ(
        memberAsAssignee(Json{{"user_id", "u3"}, {"display_name", " Ola "}, {"can_manage_internal_production", true}}),
        (OrderAssignee{.id = "u3", .name = "Ola", .canEdit = false, .canInternal = true}));
    // A row without user_id is refused, since an assignee without an id could not be matched to an
    // assignment.
    EXPECT_THROW(memberAsAssignee(Json{{"role", "owner"}}), FormatError);
}

TEST(TestAppStoreRules, AssignedOrdersHideInternalOnesWithoutTheRight)
{
    Order general, internal, other;
    general.id = QStringLiteral("o1");
    internal.id = QStringLiteral("o2");
    internal.isInternal = true;
    other.id = QStringLiteral("o3");
    OrderAssignment a1{.orderId = "o1", .assignedUserId = "me"};
    OrderAssignment a2{.orderId = "o2", .assignedUserId = "me"};
    OrderAssignment a3{.orderId = "o3", .assignedUserId = "someone"};
    const QList<Order> orders{general, internal, other};
    // Both o1 and o2 are assigned to "me", but o2 is internal and stays hidden while the last
    // argument is false. Setting it to true brings back o2 and not o3, which belongs to someone
    // else.
    EXPECT_EQ(assignedOrders(orders, {a1, a2, a3}, QStringLiteral("me"), false), QList<Order>{general});
    EXPECT_EQ(assignedOrders(orders, {a1, a2, a3}, QStringLiteral("me"), true), (QList<Order>{general, internal}));
}

TEST(TestAppStoreRules, HighestNumberOfTheYear)
{
    QList<Order> orders;
    // The endings are compared as numbers: 12 beats 7, although as text "7" would sort after "12".
    // The other entries must be skipped: another year, a lower-case prefix, a trailing letter and
    // an empty ending. Accepting "zl/2024/50" would raise the result to 50.
    for (const char* number : {"ZL/2024/7", "ZL/2024/12", "ZL/2023/99", "zl/2024/50", "ZL/2024/12a", "ZL/2024/"}) {
        Order order;
        order.number = QString::fromUtf8(number);
        orders.append(order);
    }
    EXPECT_EQ(highestNumberOfYear(orders, 2024), 12);
    // A year without a matching number yields 0 rather than an error.
    EXPECT_EQ(highestNumberOfYear(orders, 2025), 0);
}

TEST(TestAppStoreRules, ReplaceRecordMatchesById)
{
    QList<Customer> customers{customer("k1", "Anna"), customer("k2", "Bolek")};
    // The result tells whether a stored record was replaced. Ids match exactly, so "K1" further
    // down does not replace "k1": the call returns false and adds the record, which takes the list
    // from two to three.
    EXPECT_TRUE(replaceRecord(customers, customer("k2", "Bolesław")));
    EXPECT_EQ(namesOf(customers), (QStringList{"Anna", "Bolesław"}));
    EXPECT_FALSE(replaceRecord(customers, customer("K1", "Inny")));
    EXPECT_EQ(customers.size(), 3);
}

} // namespace
} // namespace tinctoria::test

namespace tinctoria::test {
namespace {

struct WorkRightRow {
    const char* name;
    rules::WorkRights rights;
    bool internal;
    const char* assignedTo; // nullptr: not assigned
    bool allowed;
};
void PrintTo(const WorkRightRow& row, std::ostream* os) { *os << row.name; }

class TestAppStoreRulesWork : public ::testing::TestWithParam<WorkRightRow> {};

// An owner passes even for an unassigned internal order, and without the editing right nobody else
// does, assigned or not. With it, an ordinary order also needs either the employees right or an
// assignment to the user. An internal order needs the internal right, which the employees right
// does not replace.
TEST_P(TestAppStoreRulesWork, WhoMayChangeAnOrdersWork)
{
    const WorkRightRow& row = GetParam();
    Order order;
    order.id = QStringLiteral("o1");
    order.isInternal = row.internal;
    std::optional<OrderAssignment> assignment;
    // A null assignedTo leaves the optional empty, which is the unassigned case. The initialiser
    // is positional, so the order id and the user id must keep their places.
    if (row.assignedTo)
        assignment = OrderAssignment{order.id, QString::fromLatin1(row.assignedTo), QStringLiteral("X"), {}};
    EXPECT_EQ(rules::mayUpdateOrderWork(order, row.rights, assignment, QStringLiteral("me")), row.allowed);
}

// rights: owner, edit orders, internal production, employees.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAppStoreRulesWork,
    ::testing::Values(WorkRightRow{"OwnerAlways", {true, false, false, false}, true, nullptr, true},
                      WorkRightRow{"WithoutEditingNever", {false, false, true, true}, false, "me", false},
                      WorkRightRow{"AssignedToMe", {false, true, false, false}, false, "me", true},
                      WorkRightRow{"AssignedToSomeoneElse", {false, true, false, false}, false, "other", false},
                      WorkRightRow{"NotAssigned", {false, true, false, false}, false, nullptr, false},
                      WorkRightRow{"EmployeesRightAnyOrder", {false, true, false, true}, false, nullptr, true},
                      WorkRightRow{"InternalWithoutTheRight", {false, true, false, true}, true, "me", false},
                      WorkRightRow{"InternalWithTheRight", {false, true, true, false}, true, "me", true}),
    [](const ::testing::TestParamInfo<WorkRightRow>& info) { return std::string(info.param.name); });

TEST(TestAppStoreRules, PowdersSortByRalAndRestoredRecordsMergeInPlace)
{
    QList<Powder> powders;
    for (const char* ral : {"RAL 9005", "Klar", "RAL 1000", "ral 0001"}) {
        Powder powder;
        powder.id = QString::fromLatin1(ral);
        powder.ralColor = QString::fromLatin1(ral);
        powders.append(powder);
    }
    rules::sortPowdersByRal(powders);
    QStringList order;
    for (const Powder& powder : powders)
        order.append(powder.ralColor);
    // The order is case-sensitive: "K" (75), then "R" (82), then "r" (114). This puts "ral 0001"
    // last in spite of its low number.
    EXPECT_EQ(order, (QStringList{"Klar", "RAL 1000", "RAL 9005", "ral 0001"}));

    QList<Customer> held{Customer{QStringLiteral("a"), QStringLiteral("Stary A")},
                         Customer{QStringLiteral("b"), QStringLiteral("Tylko lokalny")}};
    // The incoming list names c before a, yet a keeps its place with the new name and c goes to
    // the end. The record b, absent from the incoming list, is kept: this merges and does not
    // replace the list.
    rules::upsertAllByKey(held, {Customer{QStringLiteral("c"), QStringLiteral("Nowy")},
                                 Customer{QStringLiteral("a"), QStringLiteral("Nowy A")}});
    // Stops the test here if the size is wrong, because the lines below index into the list.
    ASSERT_EQ(held.size(), 3);
    EXPECT_EQ(held[0].name, QStringLiteral("Nowy A"));
    EXPECT_EQ(held[1].name, QStringLiteral("Tylko lokalny"));
    EXPECT_EQ(held[2].id, QStringLiteral("c"));
}

} // namespace
} // namespace tinctoria::test
