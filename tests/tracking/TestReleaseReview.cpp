// What the release review lists for each order, in which order, and its search.

#include "support/OrdersFixture.h"

#include "base/Clock.h"
#include "support/LocalZone.h"
#include "tracking/ReleaseReview.h"

#include <functional>

namespace tinctoria::test {
namespace {

// Expected texts, compared character for character with what the review produces, so a change of
// wording there has to be made here too.
const QString nobody = QStringLiteral("Brak osoby odpowiedzialnej");
const QString noArea = QStringLiteral("Powierzchnia do uzupełnienia");
const QString noQuote = QStringLiteral("Wycena do uzupełnienia");
const QString late = QStringLiteral("Przekroczony termin realizacji");
const QString checkFirst = QStringLiteral("Zatwierdź kolor, kompletność i pakowanie przed wydaniem.");
const QString measureFirst = QStringLiteral("Dodaj pomiar grubości powłoki przed wydaniem.");

// Runs the review against a real store loaded from JSON, with the time held at noon on 10 March
// 2026. Tests build orders from pricedGate, add workspace and assignment rows to the loaded data,
// and read the reasons back per order.
class TestReleaseReview : public OrdersFixture {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        // Makes 9 March yesterday, so a deadline on that day is overdue and one on 12 March is
        // not.
        Clock::setFixed(*Instant::fromLocalFields(2026, 3, 10, 12));
    }
    // The fixed time belongs to Clock as a whole, not to this fixture, so it has to be released
    // before other tests run.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // A gate for the customer with a price and enough paint: nothing but its missing assignee needs attention.
    static Order pricedGate(const QString& id = QStringLiteral("44444444-4444-4444-8444-444444444441"))
    {
        Order order = gateOrder(id);
        order.paintingPricePerM2 = 50.0;
        return order;
    }

    // Builds the row as an OrderWorkspace and serialises it, so the loaded data has the shape the
    // type itself writes. The reason text may hold Polish letters, hence UTF-8, while the status
    // is a plain Latin name.
    static Json workspaceRow(const QString& orderId, const char* status, const char* reason)
    {
        OrderWorkspace workspace;
        workspace.orderId = orderId;
        // The status text is turned into the enum here, with pending as the fallback for a name
        // that is not recognised.
        workspace.workStatus = fromName<WorkProgress>(QString::fromLatin1(status), WorkProgress::pending);
        workspace.holdReason = QString::fromUtf8(reason);
        workspace.revision = 1;
        return workspace.toJson();
    }

    // Assigns the order to one fixed person, which is enough to take away the missing assignee
    // reason.
    static Json assignmentRow(const QString& orderId)
    {
        OrderAssignment assignment;
        assignment.orderId = orderId;
        assignment.assignedUserId = QStringLiteral("u-ala");
        assignment.assignedName = QStringLiteral("Ala");
        assignment.assignedAt = *Instant::fromLocalFields(2026, 3, 1, 8);
        return assignment.toJson();
    }

    // An order missing from the result reads as an empty list, so an expected {} means "nothing to
    // report" whether or not the order has an entry.
    QStringList reasonsOf(const QString& orderId) const { return ordersNeedingAttention(*m_store).value(orderId); }

    // Being a member, it is constructed before SetUp runs, so the local noon fixed there is
    // already worked out in this zone.
    LocalZone m_zone;
};

// Each row changes one priced gate or the data around it and compares the full list, so both the
// set of reasons and their order are checked. Before painting, a missing quote comes ahead of the
// missing assignee, and the hold comes after it.
TEST_F(TestReleaseReview, EachOrderGetsItsReasonsInTheirFixedOrder)
{
    struct Row {
        const char* name;
        // Gets the order and the whole data set before loading, since some reasons come from the
        // order and others from rows, rules or rights beside it.
        std::function<void(Order&, Json&)> change;
        QStringList reasons;
    };
    // The gate built for each row below has this same id, so workspace and assignment rows made
    // with it attach to that order.
    const QString id = pricedGate().id;
    const Row rows[] = {
        {"a priced gate nobody is responsible for", [](Order&, Json&) {}, {nobody}},
        {"assigned", [&](Order&, Json& data) { data["orderAssignments"] = Json::array({assignmentRow(id)}); }, {}},
        {"no price", [](Order& order, Json&) { order.paintingPricePerM2 = 0; }, {noQuote, nobody}},
        {"overdue and assigned",
         [&](Order& order, Json& data) {
             order.dueAt = *Instant::fromLocalFields(2026, 3, 9, 12);
             data["orderAssignments"] = Json::array({assignmentRow(id)});
         },
         {late}},
        {"held while accepted",
         [&](Order&, Json& data) {
             data["orderWorkspace"] = Json::array({workspaceRow(id, "hold", "Brak klucza do bramy")});
         },
         {nobody, QStringLiteral("Wstrzymane: Brak klucza do bramy")}},
        {"held painted order under the quality rule, packing unchecked",
         [&](Order& order, Json& data) {
             // Nobody is assigned here either, but a painted order no longer reports that. What
             // remains is the hold, followed by the check the quality rule asks for.
             order.status = OrderStatus::painted;
             data["orderWorkspace"] = Json::array({workspaceRow(id, "hold", "Czeka na klienta")});
             data["orderReleasePolicy"] = Json{{"require_quality", true}};
         },
         {QStringLiteral("Wstrzymane: Czeka na klienta"), checkFirst}},
        {"painted without a measurement under the measurement rule",
         [](Order& order, Json& data) {
             order.status = OrderStatus::painted;
             data["orderReleasePolicy"] = Json{{"require_measurement", true}};
         },
         {measureFirst}},
        {"painted with a measurement under the measurement rule",
         [](Order& order, Json& data) {
             // One measurement with a single point is enough to satisfy the rule. Compare the row
             // above, which has none and gets measureFirst.
             order.status = OrderStatus::painted;
             CoatingMeasurement measurement;
             measurement.id = QStringLiteral("6f1c1a52-5d0e-4a8e-9a55-0c3f2b7d9e11");
             measurement.inspector = QStringLiteral("Ola");
             measurement.points = {{QStringLiteral("Rama"), 80}};
             order.coatingMeasurements = {measurement};
             data["orderReleasePolicy"] = Json{{"require_measurement", true}};
         },
         {}},
        {"painted under the photo rule alone, decided by the server",
         [](Order& order, Json& data) {
             // The photo rule adds no reason of its own to the list.
             order.status = OrderStatus::painted;
             data["orderReleasePolicy"] = Json{{"require_photo", true}};
         },
         {}},
        {"collected, held, overdue and under every rule",
         [&](Order& order, Json& data) {
             // Stacks up causes that give reasons in other rows, to show that collection silences
             // them together.
             order.status = OrderStatus::collected;
             order.dueAt = *Instant::fromLocalFields(2026, 3, 1, 12);
             data["orderWorkspace"] = Json::array({workspaceRow(id, "hold", "Czeka")});
             data["orderReleasePolicy"] =
                 Json{{"require_quality", true}, {"require_photo", true}, {"require_measurement", true}};
         },
         {}},
        {"own production for a member without its right",
         [](Order& order, Json& data) {
             // The deadline is long past and nobody is assigned, so an empty list shows that the
             // order as a whole is withheld from this member.
             order.isInternal = true;
             order.customerId.clear();
             order.dueAt = *Instant::fromLocalFields(2026, 3, 1, 12);
             data["memberRole"] = "worker";
             data["canManageInternalProduction"] = false;
         },
         {}},
        {"a member who may not see prices nor manage the team",
         [](Order& order, Json& data) {
             // The zero price and the missing assignee would give noQuote and nobody. Each is
             // dropped because the member lacks the right that goes with it.
             order.paintingPricePerM2 = 0;
             data["memberRole"] = "worker";
             data["canViewPrices"] = false;
             data["canManageEmployees"] = false;
         },
         {}},
    };
    for (const Row& row : rows) {
        // Starts from a fresh order and fresh base data, so no change made by one row reaches the
        // next.
        Order order = pricedGate();
        Json data = baseData();
        row.change(order, data);
        // A fresh store per row: loading a file over a loaded store keeps what the file leaves out.
        m_store = makeStore();
        loadWithOrders({order}, data);
        EXPECT_EQ(reasonsOf(order.id), row.reasons) << row.name;
    }
}

TEST_F(TestReleaseReview, MissingAreaComesBeforeTheMissingAssigneeAndWheelsNeedNoArea)
{
    // The gate keeps its price, so the area is the only thing taken from it.
    Order noAreaGate = pricedGate();
    noAreaGate.areaM2 = 0;
    // Same zero area as the gate, but flagged as wheel renovation and billed by the item, 4 pieces
    // at 150 each.
    Order wheels = pricedGate(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    wheels.number = QStringLiteral("ZL/2026/0002");
    wheels.isWheelRenovation = true;
    wheels.areaM2 = 0;
    wheels.quantity = 4;
    wheels.paintingBillingMode = QStringLiteral("item");
    wheels.paintingPricePerItem = 150;
    loadWithOrders({noAreaGate, wheels});

    const QStringList gate = reasonsOf(noAreaGate.id);
    // Presence is asserted before the positions are compared: indexOf gives -1 for a missing text,
    // and -1 would pass as "comes before".
    ASSERT_TRUE(gate.contains(noArea)) << gate.join(u'|').toStdString();
    ASSERT_TRUE(gate.contains(nobody));
    EXPECT_LT(gate.indexOf(noArea), gate.indexOf(nobody));
    const QStringList rims = reasonsOf(wheels.id);
    EXPECT_FALSE(rims.contains(noArea)) << rims.join(u'|').toStdString();
    EXPECT_TRUE(rims.contains(nobody));
}

// Covers the order of the list and its search together, because a search result keeps the order of
// the full list.
TEST_F(TestReleaseReview, ListIsSoonestDueFirstAndTheSearchFindsReasonsInAnyCase)
{
    // The number n goes into both the id and the order number, so each order can be told apart in
    // the store and in the shown result.
    const auto numbered = [](int n, std::optional<Instant> due) {
        Order order = pricedGate(QStringLiteral("44444444-4444-4444-8444-44444444444%1").arg(n));
        order.number = QStringLiteral("ZL/2026/000%1").arg(n);
        order.dueAt = due;
        return order;
    };
    // Numbers deliberately disagree with the deadlines: the expected sequence is 3, 2, 4, 1, which
    // sorting by number or keeping the load order would not give.
    const Order undated = numbered(1, std::nullopt);
    const Order later = numbered(2, *Instant::fromLocalFields(2026, 3, 20, 12));
    const Order sooner = numbered(3, *Instant::fromLocalFields(2026, 3, 12, 12));
    const Order heldLater = numbered(4, *Instant::fromLocalFields(2026, 3, 25, 12));
    // Due on 11 March, it would head the list if collected orders were let in.
    Order collected = numbered(5, *Instant::fromLocalFields(2026, 3, 11, 12));
    collected.status = OrderStatus::collected;
    Json data = baseData();
    data["orderWorkspace"] = Json::array(
        {workspaceRow(heldLater.id, "hold", "Brak klucza"), workspaceRow(undated.id, "hold", "Czeka na klienta")});
    loadWithOrders({undated, later, sooner, heldLater, collected}, data);

    ReleaseReviewList list;
    list.rebuild(*m_store);
    // Reduces the entries to order numbers, so a failed comparison prints something readable.
    const auto numbers = [](const QList<const ReleaseReviewEntry*>& entries) {
        QStringList shown;
        for (const ReleaseReviewEntry* entry : entries)
            shown.append(entry->order.number);
        return shown;
    };
    // An empty query matches every listed order. The deadlines run 12, 20 and 25 March, and the
    // order without one goes last.
    EXPECT_EQ(numbers(list.matching(QString())),
              (QStringList{sooner.number, later.number, heldLater.number, undated.number}));
    // Lower-case text finds the "Wstrzymane: " prefix of both held orders, and the one due on the
    // 25th still comes before the undated one.
    EXPECT_EQ(numbers(list.matching(QStringLiteral("wstrzym"))), (QStringList{heldLater.number, undated.number}));
    EXPECT_EQ(numbers(list.matching(QStringLiteral("BRAK KLUCZA"))), QStringList{heldLater.number});
    // The order number is searched as well as the reasons, also without regard to case.
    EXPECT_EQ(numbers(list.matching(QStringLiteral("zl/2026/0003"))), QStringList{sooner.number});
    // The query is taken as typed: a space after the last reason finds only the orders with a reason after it.
    EXPECT_EQ(numbers(list.matching(QStringLiteral("odpowiedzialnej"))).size(), 4);
    EXPECT_EQ(numbers(list.matching(QStringLiteral("odpowiedzialnej "))),
              (QStringList{heldLater.number, undated.number}));
}

} // namespace
} // namespace tinctoria::test
