// The order card's changes in the store: who may make them, the payment status from what was paid, the layer lock
// after painting, and the collection time as the device keeps it.

#include "support/LocalZone.h"
#include "support/OrdersFixture.h"

#include "base/Clock.h"
#include "records/OrderEdits.h"
#include "store/AppStore.h"

namespace tinctoria::test {
namespace {

class TestAppStoreOrderCardChanges : public OrdersFixture {
protected:
    // Clock::setFixed is static, so a pinned time outlives the test that set it. Clearing it here,
    // not at the end of a test body, also covers a failed ASSERT, which returns early and would
    // leave later tests in the same process in March 2026.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // Carries over the layer flags, powder ids and topcoat kilograms so that a save sees no layer
    // difference; a test then alters one field and knows the outcome comes from it. Fields not
    // copied keep the defaults of OrderEdits, so a new layer field has to be copied here too.
    static OrderEdits unchangedEdits(const Order& order)
    {
        OrderEdits edits;
        edits.requiresTopcoat = order.requiresTopcoat;
        edits.topcoatPowderId = order.reservedPowderId;
        edits.topcoatPowderKg = order.reservedPowderKg;
        edits.requiresPrimer = order.requiresPrimer;
        edits.primerPowderId = order.primerPowderId;
        edits.requiresClearcoat = order.requiresClearcoat;
        edits.clearcoatPowderId = order.clearcoatPowderId;
        return edits;
    }
};

TEST_F(TestAppStoreOrderCardChanges, MembersWithoutTheRightAreRefusedBeforeAnythingIsQueued)
{
    Order internal = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    internal.isInternal = true;
    internal.customerId.clear();
    internal.status = OrderStatus::painted;
    Order order = gateOrder();
    order.status = OrderStatus::painted;
    struct Row {
        const char* name;
        // Laid over the base data below. An empty object leaves the base flags as they are, which
        // is how the last row keeps the internal right.
        Json rights;
        bool internalOrder;
        // An empty optional means the call is accepted; a text is the exact refusal expected.
        std::optional<QString> stage; // setOrderStatus and saveOrderEdits
        std::optional<QString> money; // saveOrderPayment and saveOrderSettlement
    };
    const QString editDenied = QStringLiteral("Brak uprawnień do edycji zleceń.");
    const QString internalDenied = QStringLiteral("Brak uprawnień do produkcji własnej.");
    const QString moneyDenied = QStringLiteral("Brak uprawnień do płatności i rozliczeń zleceń.");
    const std::vector<Row> rows{
        {"no order editing", Json{{"canEditOrders", false}}, false, editDenied, editDenied},
        {"no prices", Json{{"canViewPrices", false}}, false, std::nullopt, moneyDenied},
        {"internal without the right", Json{{"canManageInternalProduction", false}}, true, internalDenied,
         internalDenied},
        {"internal with the right", Json::object(), true, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        // A fresh store per row starts with an empty queue, so the count at the end belongs to
        // this row alone.
        m_store = makeStore();
        Json data = baseData();
        data["memberRole"] = "worker";
        for (const auto& [flag, value] : row.rights.items())
            data[flag] = value;
        const Order& target = row.internalOrder ? internal : order;
        loadWithOrders({target}, data);

        EXPECT_EQ(runTask(m_store->setOrderStatus(target, OrderStatus::collected)), row.stage) << row.name;
        EXPECT_EQ(runTask(m_store->saveOrderEdits(target, unchangedEdits(target))), row.stage) << row.name;
        EXPECT_EQ(runTask(m_store->saveOrderPayment(target, 10.0, std::nullopt)), row.money) << row.name;
        EXPECT_EQ(runTask(m_store->saveOrderSettlement(target, 100.0, 0.0, 0.0, 0.0)), row.money) << row.name;
        // Two calls share each expected result, and an accepted call queues one operation. The row
        // without prices gives 1 * 2 + 0 * 2 = 2, the last row 2 + 2 = 4 and the first row 0, so a
        // refused call that still queued something would show here.
        const int allowed = int(!row.stage.has_value()) * 2 + int(!row.money.has_value()) * 2;
        EXPECT_EQ(m_store->data().pendingOperations.size(), allowed) << row.name;
    }

    // The owner holds every right whatever the flags say.
    m_store = makeStore();
    Json data = baseData();
    for (const char* flag : {"canEditOrders", "canViewPrices", "canManageInternalProduction"})
        data[flag] = false;
    loadWithOrders({internal}, data);
    EXPECT_EQ(runTask(m_store->saveOrderPayment(internal, 10.0, std::nullopt)), std::nullopt);
    EXPECT_EQ(runTask(m_store->setOrderStatus(internal, OrderStatus::collected)), std::nullopt);
}

TEST_F(TestAppStoreOrderCardChanges, PaymentStatusFollowsWholeGroszeAndTheDeadline)
{
    Clock::setFixed(Instant::fromLocalFields(2026, 3, 15, 12));
    const QDate today(2026, 3, 15);
    struct Row {
        double gross;
        double paid;
        std::optional<QDate> deadline;
        const char* status;
    };
    // One grosz short of 100.00 is still partial. A deadline counts as missed from the day after
    // it, so today gives unpaid and yesterday overdue, while a part payment stays partial even ten
    // days late. An order worth 0.00 with nothing paid does not become paid, although 0 >= 0
    // holds.
    const std::vector<Row> rows{
        {100.0, 100.0, std::nullopt, "paid"},         {100.0, 99.99, std::nullopt, "partial"},
        {100.0, 0.0, today.addDays(-1), "overdue"},   {100.0, 0.0, today, "unpaid"},
        {100.0, 0.0, std::nullopt, "unpaid"},         {100.0, 150.0, std::nullopt, "paid"},
        {100.0, 50.0, today.addDays(-10), "partial"}, {0.0, 0.0, std::nullopt, "unpaid"},
        {0.0, 0.0, today.addDays(-1), "overdue"},
    };
    for (const Row& row : rows) {
        m_store = makeStore();
        Order order = gateOrder();
        order.revenueGross = row.gross;
        loadWithOrders({order});
        ASSERT_EQ(runTask(m_store->saveOrderPayment(order, row.paid, row.deadline)), std::nullopt);
        const Order saved = *m_store->orderById(order.id);
        EXPECT_EQ(saved.paymentStatus, QString::fromLatin1(row.status)) << row.gross << " " << row.paid;
        EXPECT_DOUBLE_EQ(saved.amountPaid, row.paid);
        const Json changes = lastPayload().at("changes");
        EXPECT_EQ(changes.at("payment_status"), row.status);
        // The deadline travels as a plain date without a time, for example 2026-03-14. Without a
        // deadline the key is still sent, with null; at() would throw if it were missing.
        EXPECT_EQ(changes.at("payment_due_at"),
                  row.deadline ? Json(row.deadline->toString(Qt::ISODate).toStdString()) : Json());
        // An overpayment leaves nothing outstanding: 100 minus 150 shows as 0, not -50.
        if (row.paid >= row.gross) {
            EXPECT_DOUBLE_EQ(saved.outstandingAmount(), 0.0);
        }
    }
}

TEST_F(TestAppStoreOrderCardChanges, LayersOfAPaintedOrderStayAsBookedButOtherFieldsChange)
{
    Order order = gateOrder();
    Json data = baseData();
    // The coating record is what locks the layers here; the test leaves the order's status as
    // gateOrder gives it.
    CoatingRecord record;
    record.orderId = order.id;
    record.createdAt = Instant::fromLocalFields(2026, 1, 2).value();
    record.areaM2 = 4.0;
    record.powderUsedKg = 1.0;
    data["coatingRecords"] = Json::array({record.toJson()});
    loadWithOrders({order}, data);

    OrderEdits primerAdded = unchangedEdits(order);
    primerAdded.requiresPrimer = true;
    primerAdded.primerPowderId = primerCard;
    EXPECT_EQ(runTask(m_store->saveOrderEdits(order, primerAdded)),
              QStringLiteral("Farby zostały już rozliczone w magazynie. Nie można zmienić warstw po malowaniu."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    OrderEdits notes = unchangedEdits(order);
    notes.notes = QStringLiteral("Odbiór po 15:00");
    EXPECT_EQ(runTask(m_store->saveOrderEdits(order, notes)), std::nullopt);
    EXPECT_EQ(m_store->orderById(order.id)->notes, QStringLiteral("Odbiór po 15:00"));
    // Only the columns: no reservation follows a painted order.
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("patch_order")});
}

TEST_F(TestAppStoreOrderCardChanges, CollectionTimeIsKeptInLocalTimeAndSentInUtc)
{
    // Set before any time is built, since fromLocalFields depends on the zone; on a machine in
    // another zone the UTC text below would differ.
    LocalZone zone("Europe/Warsaw");
    // 00:30 on 1 March in Warsaw is still 28 February in UTC.
    Clock::setFixed(Instant::fromLocalFields(2026, 3, 1, 0, 30));
    Order order = gateOrder();
    order.status = OrderStatus::painted;
    loadWithOrders({order});
    ASSERT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::collected)), std::nullopt);

    const Instant collected = m_store->orderById(order.id)->collectedAt.value();
    EXPECT_FALSE(collected.isUtc());
    EXPECT_EQ(collected.toDateTime().date(), QDate(2026, 3, 1));
    // Warsaw is one hour ahead of UTC on that day, so 00:30 becomes 23:30 the evening before.
    EXPECT_EQ(lastPayload().at("changes").at("collected_at"), "2026-02-28T23:30:00.000Z");
}

TEST_F(TestAppStoreOrderCardChanges, AnUndatedOrderStaysUndatedWhenOtherFieldsAreSaved)
{
    Order order = gateOrder();
    order.dueAt.reset();
    loadWithOrders({order});
    OrderEdits edits = unchangedEdits(order);
    edits.notes = QStringLiteral("Bez terminu");
    ASSERT_EQ(runTask(m_store->saveOrderEdits(order, edits)), std::nullopt);
    EXPECT_FALSE(m_store->orderById(order.id)->dueAt.has_value());
    // The null must be in the patch: at() throws when the key is missing, so leaving due_at out
    // would fail here just as sending a date would.
    EXPECT_TRUE(lastPayload().at("changes").at("due_at").is_null());
}

} // namespace
} // namespace tinctoria::test
