// Elements of saved orders and quality issues on a device whose backend cannot be reached: what the store holds and
// queues, who may change elements, and the order's totals after each change.

#include "support/OrdersFixture.h"

#include "records/OrderPricing.h"
#include "store/AppStore.h"

#include <functional>

namespace tinctoria::test {
namespace {

using TestAppStoreOrderElements = OrdersFixture;

const QString itemA = QStringLiteral("55555555-5555-4555-8555-55555555555a");
const QString itemB = QStringLiteral("55555555-5555-4555-8555-55555555555b");

// Leaves shape, finish and material at their defaults. An empty id stands for an element that has
// not been saved yet.
OrderItem element(const QString& id, const QString& name, qint64 quantity, double area, const QString& ral)
{
    OrderItem item;
    item.id = id;
    item.name = name;
    item.quantity = quantity;
    item.areaM2 = area;
    item.ralColor = ral;
    return item;
}

// A gate and two brackets, 5 m² in all.
Order twoElementOrder()
{
    // copyWith derives the order's totals from the items: 1 + 6 = 7 pieces and 4.0 + 1.0 = 5.0 m².
    // An element's area covers all its pieces, so the six brackets add 1.0 and not 6.0.
    Order::Changes changes;
    changes.items = QList<OrderItem>{element(itemA, QStringLiteral("Brama"), 1, 4.0, QStringLiteral("RAL 9005")),
                                     element(itemB, QStringLiteral("Wsporniki"), 6, 1.0, QStringLiteral("RAL 7016"))};
    return gateOrder().copyWith(changes);
}

// Element changes report a refusal by throwing StateError, unlike the order saves that return a
// text. An empty result means the action went through; an exception of an unrelated type escapes
// and fails the test.
QString refusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StateError& error) {
        return error.message();
    }
    return {};
}

TEST_F(TestAppStoreOrderElements, AddedElementGetsAnIdJoinsTheOrderAndIsQueuedAsARow)
{
    const Order order = twoElementOrder();
    loadWithOrders({order});
    OrderItem fresh = element(QString(), QStringLiteral("Furtka"), 2, 1.5, QStringLiteral("RAL"));

    runTask(m_store->addOrderItem(order, fresh));

    const Order held = *m_store->orderById(order.id);
    ASSERT_EQ(held.items.size(), 3);
    const OrderItem& added = held.items.last();
    // The store supplies the id, as the caller passed an empty one; 36 characters is the length of
    // a UUID written with hyphens.
    EXPECT_EQ(added.id.size(), 36);
    EXPECT_EQ(added.name, QStringLiteral("Furtka"));
    // 7 + 2 pieces. The area below is 5.0 + 1.5 = 6.5, again without multiplying by the two
    // pieces.
    EXPECT_EQ(held.quantity, 9);
    EXPECT_DOUBLE_EQ(held.areaM2, 6.5);
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("upsert")});
    // Compares the whole row, so a missing or additional column fails too. Unset finish and
    // material go out as empty strings, not null.
    const Json expectedRow = Json{{"id", added.id.toStdString()},
                                  {"company_id", companyA.toStdString()},
                                  {"order_id", order.id.toStdString()},
                                  {"name", "Furtka"},
                                  {"quantity", 2},
                                  {"area_m2", 1.5},
                                  {"ral_color", "RAL"},
                                  {"shape", "manual"},
                                  {"finish", ""},
                                  {"material", ""}};
    EXPECT_EQ(lastPayload(), (Json{{"table", "order_items"}, {"data", expectedRow}}));
    // The change is on disk with its queue entry.
    EXPECT_EQ(readData()["orders"][0]["items"].size(), 3u);
    EXPECT_EQ(readData()["pendingOperations"].size(), 1u);
}

TEST_F(TestAppStoreOrderElements, SavedElementReplacesOnlyTheElementWithItsId)
{
    const Order order = twoElementOrder();
    loadWithOrders({order});

    // Without an id there is no element to replace, so the save is expected to do nothing: no
    // queue entry and no change to the held order.
    runTask(m_store->saveOrderItem(order, element(QString(), QStringLiteral("Bez id"), 1, 1.0, QString())));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(*m_store->orderById(order.id), order);

    const QString stranger = QStringLiteral("55555555-5555-4555-8555-5555555555ff");
    // An id the order does not hold leaves the held elements alone, but the row is queued all the
    // same. That one entry also shows that the save above queued none.
    runTask(m_store->saveOrderItem(order, element(stranger, QStringLiteral("Obcy"), 1, 1.0, QString())));
    EXPECT_EQ(m_store->orderById(order.id)->items, order.items);
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("upsert")});

    // A known id replaces its element in place: 1 + 8 = 9 pieces and 4.0 + 2.0 = 6.0 m², with the
    // gate still first.
    runTask(m_store->saveOrderItem(order, element(itemB, QStringLiteral("Wsporniki"), 8, 2.0, QStringLiteral("RAL"))));
    const Order held = *m_store->orderById(order.id);
    ASSERT_EQ(held.items.size(), 2);
    EXPECT_EQ(held.items[0], order.items[0]);
    EXPECT_EQ(held.items[1].quantity, 8);
    EXPECT_EQ(held.quantity, 9);
    EXPECT_DOUBLE_EQ(held.areaM2, 6.0);
}

TEST_F(TestAppStoreOrderElements, DeletedElementNoLongerCountsInTheOrdersTotals)
{
    const Order order = twoElementOrder();
    ASSERT_EQ(order.quantity, 7);
    loadWithOrders({order});

    // Name, colour, pieces and area follow the elements that remain, so once the gate goes the
    // order reads as the six brackets: 7 - 1 = 6 pieces and 5.0 - 4.0 = 1.0 m².
    runTask(m_store->deleteOrderItem(order, order.items[0]));

    const Order held = *m_store->orderById(order.id);
    ASSERT_EQ(held.items.size(), 1);
    EXPECT_EQ(held.items[0].id, itemB);
    EXPECT_EQ(held.itemName, QStringLiteral("Wsporniki"));
    EXPECT_EQ(held.quantity, 6);
    EXPECT_DOUBLE_EQ(held.areaM2, 1.0);
    EXPECT_EQ(held.ralColor, QStringLiteral("RAL 7016"));
    EXPECT_EQ(lastPayload(), (Json{{"table", "order_items"}, {"id", itemA.toStdString()}}));
    // Parsed from the file, to show that the new total was saved and not just held in memory.
    EXPECT_EQ(Order::fromJson(readData()["orders"][0]).areaM2, 1.0);

    // An element that was never saved has nothing to delete.
    runTask(m_store->deleteOrderItem(held, element(QString(), QStringLiteral("Nowy"), 1, 1.0, QString())));
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
    EXPECT_EQ(*m_store->orderById(order.id), held);
}

TEST_F(TestAppStoreOrderElements, ElementChangesNeedOrderEditingAndOwnProductionForInternalOrders)
{
    const Order order = twoElementOrder();
    Order internal = twoElementOrder();
    internal.id = QStringLiteral("44444444-4444-4444-8444-444444444449");
    internal.isInternal = true;
    struct Member {
        const char* name;
        const char* role;
        bool editOrders;
        bool internalProduction;
        const char* onOrder;    // refusal text, "" when allowed
        const char* onInternal; // refusal text, "" when allowed
    };
    const char* denied = "Brak uprawnień do edycji elementów zlecenia.";
    const char* internalDenied = "Brak uprawnień do produkcji własnej.";
    // The owner passes with both flags off, so the role outranks the flags. The last worker holds
    // the internal right but gets the editing text for both orders, so that right does not stand
    // in for order editing.
    const Member members[] = {
        {"owner without flags", "owner", false, false, "", ""},
        {"worker who edits orders", "worker", true, false, "", internalDenied},
        {"worker with both rights", "worker", true, true, "", ""},
        {"worker without order editing", "worker", false, true, denied, denied},
    };
    for (const Member& member : members) {
        m_store = makeStore();
        Json data = baseData();
        data["memberRole"] = member.role;
        data["canEditOrders"] = member.editOrders;
        data["canManageInternalProduction"] = member.internalProduction;
        loadWithOrders({order, internal}, data);
        for (const auto& [target, expected] :
             {std::pair{order, member.onOrder}, std::pair{internal, member.onInternal}}) {
            const std::string label = std::string(member.name) + (target.isInternal ? " / internal" : " / order");
            // mayEditOrderItems answers without throwing and must agree with the three calls that
            // follow, or a caller could offer a change that is then refused.
            EXPECT_EQ(m_store->mayEditOrderItems(target), QString::fromUtf8(expected).isEmpty()) << label;
            const OrderItem extra = element(QString(), QStringLiteral("Nowy"), 1, 1.0, QString());
            OrderItem changed = target.items[0];
            changed.quantity = 5;
            EXPECT_EQ(refusal([&] { runTask(m_store->addOrderItem(target, extra)); }), QString::fromUtf8(expected))
                << label;
            EXPECT_EQ(refusal([&] { runTask(m_store->saveOrderItem(target, changed)); }), QString::fromUtf8(expected))
                << label;
            EXPECT_EQ(refusal([&] { runTask(m_store->deleteOrderItem(target, target.items[1])); }),
                      QString::fromUtf8(expected))
                << label;
            if (!QString::fromUtf8(expected).isEmpty()) {
                EXPECT_EQ(*m_store->orderById(target.id), target) << label;
            }
        }
        // An allowed order queues one entry per call, three in all: the owner gives 3 + 3 = 6, the
        // worker with order editing alone 3, the worker without it 0. The elements have their
        // areas filled in beforehand, so no price patch joins them.
        EXPECT_EQ(m_store->data().pendingOperations.size(),
                  (QString::fromUtf8(member.onOrder).isEmpty() ? 3 : 0)
                      + (QString::fromUtf8(member.onInternal).isEmpty() ? 3 : 0))
            << member.name;
    }
}

TEST_F(TestAppStoreOrderElements, CompletedAreaPricesOnlyCustomerOrdersForMembersWhoSeePrices)
{
    struct Row {
        const char* name;
        bool internal;
        bool seesPrices;
        bool priced;
    };
    for (const Row row : {Row{"priced order", false, true, true}, Row{"internal order", true, true, false},
                          Row{"member without prices", false, false, false}}) {
        m_store = makeStore();
        Order order = gateOrder();
        order.isInternal = row.internal;
        order.paintingPricePerM2 = 50.0;
        order.addVat = true;
        // A starting price that the calculation here does not give, so an untouched price can be
        // told from a recalculated one.
        order.revenueGross = 7.0;
        Order::Changes changes;
        // The zero area of the second element makes the order's area incomplete; filling it in is
        // what triggers the pricing.
        changes.items = QList<OrderItem>{element(itemA, QStringLiteral("Brama"), 1, 2.0, QString()),
                                         element(itemB, QStringLiteral("Furtka"), 1, 0.0, QString())};
        order = order.copyWith(changes);
        Json data = baseData();
        // An owner would pass whatever the flags say, so the role has to be worker for
        // canViewPrices to count in the third row.
        data["memberRole"] = "worker";
        data["canViewPrices"] = row.seesPrices;
        loadWithOrders({order}, data);

        runTask(m_store->saveOrderItem(order, element(itemB, QStringLiteral("Furtka"), 1, 1.0, QString())));

        const Order held = *m_store->orderById(order.id);
        EXPECT_FALSE(held.isAreaIncomplete()) << row.name;
        if (row.priced) {
            // 3 m² × 50 zł plus 23 % VAT.
            EXPECT_DOUBLE_EQ(held.revenueGross, 184.5) << row.name;
            // The element row goes first and the price patch second, which is why lastPayload is
            // the patch; it carries the price and no other column.
            EXPECT_EQ(queuedTypes(), (QStringList{QStringLiteral("upsert"), QStringLiteral("patch_order")}))
                << row.name;
            EXPECT_EQ(lastPayload()["changes"], (Json{{"revenue_gross", 184.5}})) << row.name;
        } else {
            EXPECT_DOUBLE_EQ(held.revenueGross, 7.0) << row.name;
            EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("upsert")}) << row.name;
        }
    }
}

TEST_F(TestAppStoreOrderElements, QualityIssueNeedsAWorkshopAndIsQueuedAsANewRowEachTime)
{
    const Order order = gateOrder();
    Json noCompany = baseData();
    noCompany.erase("companyId");
    loadWithOrders({order}, noCompany);
    EXPECT_EQ(runTask(m_store->saveQualityIssue(order, QStringLiteral("Zacieki"), QStringLiteral("defect"), 10.0, 0.5)),
              QStringLiteral("Wybierz lakiernię."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    m_store = makeStore();
    loadWithOrders({order});
    const Order before = *m_store->orderById(order.id);
    // Saving the same issue twice gives two rows with different ids; nothing merges them, unlike
    // an order created again with the same id. The padded description checks that outer spaces are
    // trimmed before queueing.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(runTask(m_store->saveQualityIssue(order, QStringLiteral("  Zacieki  "), QStringLiteral("rework"),
                                                    -3.0, 0.75)),
                  std::nullopt);
    ASSERT_EQ(m_store->data().pendingOperations.size(), 2);
    const Json first = m_store->data().pendingOperations[0].payload;
    const Json second = m_store->data().pendingOperations[1].payload;
    EXPECT_EQ(first["table"], "quality_issues");
    EXPECT_EQ(first["data"]["company_id"], companyA.toStdString());
    EXPECT_EQ(first["data"]["order_id"], order.id.toStdString());
    EXPECT_EQ(first["data"]["issue_type"], "rework");
    EXPECT_EQ(first["data"]["description"], "Zacieki");
    EXPECT_EQ(first["data"]["extra_cost"], -3.0);
    EXPECT_EQ(first["data"]["extra_powder_kg"], 0.75);
    EXPECT_NE(first["data"]["id"], second["data"]["id"]);
    // An issue is a row of its own: neither its cost nor its powder is added to the order.
    EXPECT_EQ(*m_store->orderById(order.id), before);
}

} // namespace
} // namespace tinctoria::test
