// The order page and the SMS hand-over against the local backend.

#include "support/RunTask.h"
#include "support/TwoSidedStoreTest.h"

#include "backend/BackendClient.h"
#include "backend/RealtimeChannel.h"
#include "backend/RestQuery.h"
#include "base/Errors.h"
#include "orders/ui/card/OrderCard.h"
#include "orders/ui/list/OrderListScreen.h"
#include "store/AppStore.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace tinctoria::test {
namespace {

// Runs the store and the order list against a real local backend, with SQL or a second signed-in
// client playing the other side. The SMS tests hand a message over and then read the stored draft,
// or expect a refusal when nobody is signed in. The list test fills the workshop with orders,
// opens the screen, adds one more from another account and waits for the change channel to bring
// it in. The data file is seeded before signing in, and the channel must have joined before the
// foreign order is written.
class TestBackendOrderContact : public TwoSidedStoreTest {
protected:
    QString insertOrder(const QString& number, const QString& customerId = {})
    {
        const QString id = newId();
        // An empty customer id becomes null through nullif before the cast, because an empty
        // string is no valid uuid and the insert would fail.
        server().sql(QStringLiteral("insert into orders (id, company_id, order_number, received_at, customer_id, "
                                    "walk_in_name) values ($1::uuid, $2::uuid, $3, now(), nullif($4, '')::uuid, "
                                    "'Jan Przechodni')"),
                     {utf8(id), utf8(m_companyId), utf8(number), utf8(customerId)});
        return id;
    }
};

TEST_F(TestBackendOrderContact, HandsTheSmsOverWithoutACustomerForAWalkIn)
{
    AppStore& store = keep(makeStore());
    seedDataFile(store);
    signIn(store);
    const QString orderId = insertOrder(QStringLiteral("ZL/2026/0001"));

    // The customer id is empty, and both the text and the phone carry outer blanks.
    runTask(store.relaySmsToPhone(QString(), QStringLiteral("  Gotowe do odbioru.  "), orderId,
                                  QStringLiteral(" 600 700 800 ")));
    const Json rows = server().sql(QStringLiteral("select customer_id::text as customer, phone, message, status "
                                                  "from outbound_sms_drafts where order_id = $1::uuid"),
                                   {utf8(orderId)});
    ASSERT_EQ(rows.size(), 1u);
    // The empty customer id is stored as null. The blanks around the phone and the text are gone,
    // those inside the number stay.
    EXPECT_TRUE(rows[0]["customer"].is_null());
    EXPECT_EQ(rows[0]["phone"], "600 700 800");
    EXPECT_EQ(rows[0]["message"], "Gotowe do odbioru.");
    EXPECT_EQ(rows[0]["status"], "pending");
}

TEST_F(TestBackendOrderContact, RefusesTheHandOverWithoutASession)
{
    // There is no signIn here, which is the point of the test: the hand-over must throw a
    // StateError with a text for the user.
    AppStore& store = keep(makeStore());
    seedDataFile(store);
    try {
        runTask(store.relaySmsToPhone(QString(), QStringLiteral("Tekst"), newId(), QStringLiteral("600700800")));
        // Reached only if the call returns normally. A throw jumps past it to the check of the
        // message.
        FAIL() << "handed over without a session";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Połącz się z internetem, aby przekazać SMS na telefon."));
    }
}

TEST_F(TestBackendOrderContact, AnOrderAddedElsewhereAppearsWithoutLosingTheSearchOrPage)
{
    const Person worker = createPerson(QStringLiteral("orders-worker"));
    // This account adds the order further down, so it is given the right to edit orders.
    addMember(m_companyId, worker, QStringLiteral("worker"), Json{{"can_edit_orders", true}});
    AppStore& store = keep(makeStore());
    seedDataFile(store);
    signIn(store);
    // The number is padded to four digits, so 7 becomes ZL/2026/0007 and the last one is
    // ZL/2026/0060.
    for (int n = 1; n <= 60; ++n)
        insertOrder(QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0')));
    // The orders were written straight into the database. This sync brings them into the store
    // before the page opens.
    syncOnce(store);

    // Declared before the services and the page, so it is destroyed after them and the folder
    // exists for as long as they may use it.
    QTemporaryDir views;
    OrderListScreenServices services;
    services.views = std::make_shared<OrderListViewStore>([&views] { return views.path(); });
    OrderListScreen page(store, false, services);
    page.resize(1280, 900);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.state().loading(); }));
    // The search text matches the 60 orders here and also the number added later, so the new card
    // can appear without the search being touched.
    QTest::keyClicks(page.findChild<QLineEdit*>(QStringLiteral("order-list-search")), QStringLiteral("ZL/2026"));
    page.state().showMoreOrders();
    processPendingEvents();
    ASSERT_EQ(page.cards().size(), 60);

    ASSERT_NE(store.realtimeChannel(), nullptr);
    // The insert has to wait for the joined channel. A change made earlier could pass before this
    // client listens, and the wait for the card would then run out.
    ASSERT_TRUE(waitUntil([&] { return store.realtimeChannel()->state() == RealtimeChannel::State::Joined; }));

    // Another member of the workshop takes in an order on a device of their own.
    BackendClient workerDevice(BackendSettings{server().baseUrl(), server().apiKey()});
    runTask(workerDevice.auth().signInWithPassword(worker.email, QString::fromLatin1(password)));
    const QString added = newId();
    runTask(workerDevice.from(QStringLiteral("orders"))
                .insert(Json{{"id", utf8(added)},
                             {"company_id", utf8(m_companyId)},
                             {"order_number", "ZL/2026/0061"},
                             {"walk_in_name", "Jan Przechodni"}})
                .execute());
    // Its elements follow, and the change channel announces them.
    runTask(workerDevice.from(QStringLiteral("order_items"))
                .insert(Json{{"company_id", utf8(m_companyId)},
                             {"order_id", utf8(added)},
                             {"name", "Brama"},
                             {"quantity", 1},
                             {"area_m2", 4},
                             {"ral_color", "RAL 7016"}})
                .execute());
    // The card is looked up by the id chosen above. The longer limit of 30 seconds leaves time for
    // the announcement and the fetch that follows it.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (OrderCard* card : page.cards()) {
                if (card->order().id == added)
                    return true;
            }
            return false;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("order-list-search"))->text(), QStringLiteral("ZL/2026"));
    // The raised limit of 100 is still in force, so the list grows from 60 to 61 cards with none
    // cut off.
    EXPECT_EQ(page.state().visibleCount(), 100);
    EXPECT_EQ(page.cards().size(), 61);
}

} // namespace
} // namespace tinctoria::test
