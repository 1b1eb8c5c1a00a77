/*
 * Pins the text side of the shared enumerations: member names, the dotted type-and-member form,
 * the readers that turn stored text back into a value, and the Polish wording shown for some of
 * them. A typed suite runs one generic round trip over each type in AllEnums, and a table of
 * literal name lists then fixes spelling and order, which a round trip alone cannot check. The
 * remaining tests cover readers that replace unknown text with a default instead of reporting no
 * value. The tests share no state and can run in any order.
 */
#include "support/TestSupport.h"

#include "records/NamedEnums.h"

#include <QStringList>

using namespace tinctoria;

namespace {

// Joins the names in the order allValues yields them, so one string comparison checks spelling,
// order and count together. OrderStatus, for example, gives "accepted,painted,collected".
template<typename E>
QString memberList()
{
    QStringList names;
    for (E value : allValues<E>())
        names.push_back(name(value));
    return names.join(QLatin1Char(','));
}

// Every enumeration the application shares, so one typed test covers the generic readers of all of them.
using AllEnums =
    ::testing::Types<OrderStatus, WorkProgress, PaintCategory, PaintLayer, InstallationStatus, OrderDateFilter,
                     OrderListSort, OrderKindFilter, OrderPaymentFilter, OrderRangeDateField, StatisticsPeriod,
                     PurchaseStatus, LineDemoScenario, LineDemoConnection, NoticeReadFilter, DailyOrderGroup,
                     PurchaseDeadlineState, InvoiceDeadlineState, FarbekMood, WeatherKind>;

// Empty fixture: a typed suite needs a class template to instantiate per type, and the tests keep
// no data in it.
template<typename E>
class TestNamedEnumsTyped : public ::testing::Test {
};
// A new enumeration is covered once it is added to AllEnums, and it must then offer allValues,
// name, textForm and fromName or the suite will not compile.
TYPED_TEST_SUITE(TestNamedEnumsTyped, AllEnums);

TYPED_TEST(TestNamedEnumsTyped, everyNameReadsBackAsItsMember)
{
    for (TypeParam value : allValues<TypeParam>()) {
        const QString text = name(value);
        // Stops the test for this type on an empty name, because text.front() below requires at
        // least one character.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(fromName<TypeParam>(text), value) << text.toStdString();
        EXPECT_TRUE(textForm(value).endsWith(QLatin1Char('.') + text));
        // Checks that matching is case-sensitive: "hold" is a member, so "Hold" must give no
        // value. A name that already starts with a capital is skipped, since upper-casing would
        // leave it unchanged and it would rightly match.
        if (text.front().isLower()) {
            const QString capitalised = text.front().toUpper() + text.mid(1);
            EXPECT_EQ(fromName<TypeParam>(capitalised), std::nullopt);
        }
    }
    // The generic reader reports unmatched text as nullopt. Choosing a default is left to the
    // type-specific readers tested further down.
    EXPECT_EQ(fromName<TypeParam>(u""), std::nullopt);
    EXPECT_EQ(fromName<TypeParam>(u"noSuchMember"), std::nullopt);
}

// The expected lists are literals, so renaming, reordering, adding or removing a member fails
// here. The typed test would still pass after a consistent rename, because it compares the names
// only with themselves.
TEST(TestNamedEnums, membersAreTheStoredNamesInDeclarationOrder)
{
    const struct {
        QString actual;
        QString expected;
    } rows[] = {
        {memberList<OrderStatus>(), "accepted,painted,collected"},
        {memberList<WorkProgress>(), "pending,running,hold,done"},
        {memberList<PaintCategory>(), "powder,liquid,wheels,clearcoat"},
        {memberList<PaintLayer>(), "primer,topcoat,clearcoat"},
        {memberList<InstallationStatus>(), "planned,inProgress,done,cancelled"},
        {memberList<OrderDateFilter>(), "all,today,tomorrow,week,overdue,withoutDeadline"},
        {memberList<OrderListSort>(), "newest,oldest,deadlineSoonest,deadlineLatest"},
        {memberList<OrderKindFilter>(), "all,general,wheels"},
        {memberList<OrderPaymentFilter>(), "all,unpaid,partial,paid"},
        {memberList<OrderRangeDateField>(), "received,deadline"},
        {memberList<StatisticsPeriod>(), "day,week,month,quarter,year"},
        {memberList<PurchaseStatus>(), "review,accepted,accountant,disputed"},
        {memberList<LineDemoScenario>(), "production,colorChange,stoppage,offline"},
        {memberList<LineDemoConnection>(), "opcua,json,vendorApi"},
        {memberList<NoticeReadFilter>(), "all,read,unread"},
        {memberList<DailyOrderGroup>(), "collected,overdue,painted,received,tomorrow,unpaid,waiting"},
        {memberList<PurchaseDeadlineState>(), "onTime,overdue,refund,reportedPaid,settled,soon,unknown"},
        {memberList<InvoiceDeadlineState>(), "converted,draft,onTime,overdue,refund,settled,soon"},
        {memberList<FarbekMood>(), "answer,attention,greeting,offline,reading,success,thinking,waiting"},
        {memberList<WeatherKind>(), "clear,cloudy,fog,partlyCloudy,rain,snow,storm,unknown"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected);
}

// The dotted form carries the type, so equal members such as the "done" of WorkProgress and of
// InstallationStatus stay distinct, while name gives the bare member.
TEST(TestNamedEnums, textFormIsTypeDotMember)
{
    EXPECT_EQ(textForm(WorkProgress::hold), "WorkProgress.hold");
    EXPECT_EQ(textForm(OrderStatus::painted), "OrderStatus.painted");
    EXPECT_EQ(textForm(WeatherKind::partlyCloudy), "WeatherKind.partlyCloudy");
    EXPECT_EQ(name(InstallationStatus::inProgress), "inProgress");
}

// The texts "coating", "quality" and "ready" are not members, yet they read as painted, so rows
// holding them keep their stage. Other unmatched text becomes accepted, with no trimming or case
// folding: " ready" and "Painted" both fall back.
TEST(TestNamedEnums, orderStatusFromTextMapsOlderStagesAndFallsBackToAccepted)
{
    const struct {
        const char* text;
        OrderStatus expected;
    } rows[] = {
        {"accepted", OrderStatus::accepted}, {"painted", OrderStatus::painted},
        {"coating", OrderStatus::painted},   {"quality", OrderStatus::painted},
        {"ready", OrderStatus::painted},     {"collected", OrderStatus::collected},
        {"Painted", OrderStatus::accepted},  {"COLLECTED", OrderStatus::accepted},
        {"", OrderStatus::accepted},         {"shipped", OrderStatus::accepted},
        {" ready", OrderStatus::accepted},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(orderStatusFromText(QString::fromUtf8(row.text)), row.expected) << row.text;
        // The Json overload must agree with the text overload for each string in the table.
        EXPECT_EQ(orderStatusFromText(Json(row.text)), row.expected) << row.text;
    }
    EXPECT_EQ(orderStatusFromText(Json(nullptr)), OrderStatus::accepted);
    // Numbers are not taken as positions: collected stands at index 2 in the member list, yet 2
    // still gives accepted.
    EXPECT_EQ(orderStatusFromText(Json(2)), OrderStatus::accepted);
}

// There are no aliases here, unlike the order status reader: "paused" does not mean hold but falls
// back to pending, as do a wrong capital and JSON values that are not strings.
TEST(TestNamedEnums, workProgressFromTextMatchesExactCaseOnly)
{
    EXPECT_EQ(workProgressFromText(u"hold"), WorkProgress::hold);
    EXPECT_EQ(workProgressFromText(u"running"), WorkProgress::running);
    EXPECT_EQ(workProgressFromText(u"done"), WorkProgress::done);
    EXPECT_EQ(workProgressFromText(u"Hold"), WorkProgress::pending);
    EXPECT_EQ(workProgressFromText(u"paused"), WorkProgress::pending);
    EXPECT_EQ(workProgressFromText(Json("hold")), WorkProgress::hold);
    EXPECT_EQ(workProgressFromText(Json("Hold")), WorkProgress::pending);
    EXPECT_EQ(workProgressFromText(Json(nullptr)), WorkProgress::pending);
    EXPECT_EQ(workProgressFromText(Json(true)), WorkProgress::pending);
}

TEST(TestNamedEnums, paintCategoryFromNameFallsBackToPowder)
{
    EXPECT_EQ(paintCategoryFromName(u"wheels"), PaintCategory::wheels);
    EXPECT_EQ(paintCategoryFromName(u"clearcoat"), PaintCategory::clearcoat);
    EXPECT_EQ(paintCategoryFromName(u"liquid"), PaintCategory::liquid);
    EXPECT_EQ(paintCategoryFromName(u"Liquid"), PaintCategory::powder);
    // A primer is a PaintLayer, not a PaintCategory, so the name falls back even though
    // "clearcoat" exists in both.
    EXPECT_EQ(paintCategoryFromName(u"primer"), PaintCategory::powder);
    EXPECT_EQ(paintCategoryFromName(Json("liquid")), PaintCategory::liquid);
    EXPECT_EQ(paintCategoryFromName(Json(nullptr)), PaintCategory::powder);
    // Clearcoat is at index 3, so this also shows that a number is not read as a position.
    EXPECT_EQ(paintCategoryFromName(Json(3)), PaintCategory::powder);
}

// The wording depends on the type and not just on the member name: collected is "Odebrane" as an
// order status but "Wydane dzisiaj" as a daily group. The literals hold Polish letters and are
// compared as UTF-8, so this source must stay UTF-8 encoded.
TEST(TestNamedEnums, labelsAndTitles)
{
    EXPECT_EQ(label(OrderStatus::accepted), "Przyjęte");
    EXPECT_EQ(label(OrderStatus::painted), "Pomalowane");
    EXPECT_EQ(label(OrderStatus::collected), "Odebrane");
    EXPECT_EQ(label(WorkProgress::pending), "Do rozpoczęcia");
    EXPECT_EQ(label(WorkProgress::running), "W trakcie");
    EXPECT_EQ(label(WorkProgress::hold), "Wstrzymane");
    EXPECT_EQ(label(WorkProgress::done), "Praca zakończona");
    EXPECT_EQ(title(DailyOrderGroup::received), "Przyjęte dzisiaj");
    EXPECT_EQ(title(DailyOrderGroup::painted), "Pomalowane dzisiaj");
    EXPECT_EQ(title(DailyOrderGroup::collected), "Wydane dzisiaj");
    EXPECT_EQ(title(DailyOrderGroup::waiting), "Czeka na malowanie");
    EXPECT_EQ(title(DailyOrderGroup::overdue), "Opóźnione zlecenia");
    EXPECT_EQ(title(DailyOrderGroup::unpaid), "Niezapłacone zlecenia");
    EXPECT_EQ(title(DailyOrderGroup::tomorrow), "Termin realizacji jutro");
}

} // namespace
