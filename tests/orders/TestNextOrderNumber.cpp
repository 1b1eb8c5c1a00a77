// The next order number: the store's own orders, the backend's rows read page by page, and a backend that cannot be
// reached.

#include "support/OrderListSupport.h"
#include "support/OrdersFixture.h"
#include "support/ScriptedHttpServer.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Ids.h"

#include <QUrlQuery>

namespace tinctoria::test {
namespace {

// Fixes the clock within 2026, because order numbers carry the year and only those of the current
// year count. Each test builds its own store, as they differ in the backend behind it.
class TestNextOrderNumber : public OrdersFixture {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        Clock::setFixed(localAt(2026, 6, 15, 10));
    }
    // The fixed time is set through a static call and would otherwise stay in force for tests that
    // run later in the same process.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    static Order numbered(const QString& number)
    {
        // A fresh id for each order keeps them apart in the store whatever their numbers are.
        Order order = gateOrder(generateUuid());
        order.number = number;
        return order;
    }

    QList<Order> ordersNumbered(const QStringList& numbers) const
    {
        QList<Order> orders;
        for (const QString& number : numbers)
            orders.append(numbered(number));
        return orders;
    }
};

// When the backend cannot be reached, the caller still gets a number, one above the highest that
// the store itself holds. Numbers are compared by value: as text, "7" would beat "0041".
// Lower-case, earlier-year, suffixed or space-led numbers are ignored. Four digits are a minimum
// width, so 9999 is followed by 10000.
TEST_F(TestNextOrderNumber, HeldNumbersOfThisYearDecideWhenTheBackendIsUnreachable)
{
    struct Row {
        QStringList held;
        const char* next;
    };
    const Row rows[] = {
        {{}, "ZL/2026/0001"},
        {{QStringLiteral("ZL/2026/0041"), QStringLiteral("ZL/2026/0007")}, "ZL/2026/0042"},
        {{QStringLiteral("ZL/2026/0041"), QStringLiteral("ZL/2026/7")}, "ZL/2026/0042"},
        {{QStringLiteral("ZL/2026/7")}, "ZL/2026/0008"},
        {{QStringLiteral("ZL/2026/0041"), QStringLiteral("zl/2026/0050"), QStringLiteral("ZL/2025/0099"),
          QStringLiteral("ZL/2026/0060x"), QStringLiteral(" ZL/2026/0070")},
         "ZL/2026/0042"},
        {{QStringLiteral("ZL/2026/9999")}, "ZL/2026/10000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.next);
        // A new store for each row, so that orders of the previous row do not count.
        m_store = makeStore();
        loadWithOrders(ordersNumbered(row.held));
        signIn(*m_store); // a session, but nothing answers at the backend's address
        EXPECT_EQ(runTask(m_store->nextOrderNumber()), QString::fromLatin1(row.next));
    }
}

TEST_F(TestNextOrderNumber, EveryPageOfACappedAnswerCounts)
{
    // A server that answers at most 1000 rows at a time, as hosted ones do; the highest number is past the cap.
    static constexpr int cap = 1000;
    QStringList serverNumbers;
    // Numbers 1401 and 1500 swap places, so the highest is on the second page but not in the last
    // row. Neither reading one page nor trusting the final row gives the right answer.
    for (int i = 1; i <= 1500; ++i)
        serverNumbers.append(QStringLiteral("ZL/2026/%1")
                                 .arg(i == 1401   ? 1500
                                      : i == 1500 ? 1401
                                                  : i,
                                      4, 10, QLatin1Char('0')));
    ScriptedHttpServer server;
    server.responder = [&serverNumbers](const ReceivedRequest& request) {
        const QUrlQuery query(QUrl(QString::fromLatin1(request.target)).query());
        const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
        const QString limitText = query.queryItemValue(QStringLiteral("limit"));
        // A limit in the request can lower the cap but not raise it, so asking for more rows does
        // not avoid paging.
        const int limit = limitText.isEmpty() ? cap : std::min(cap, limitText.toInt());
        Json rows = Json::array();
        for (int i = offset; i < std::min<int>(offset + limit, serverNumbers.size()); ++i)
            rows.push_back(Json{{"order_number", serverNumbers.at(i).toStdString()}});
        return ScriptedReply{200, json::dump(rows)};
    };
    auto* backend = new BackendClient(BackendSettings{server.baseUrl(), QStringLiteral("test-key")});
    m_store = makeAppStore(m_path, backend);
    loadWithOrders(ordersNumbered({QStringLiteral("ZL/2026/0041")}));
    signIn(*m_store);

    // The highest number is 1500. The first page alone would lead to 1001, and the store's own
    // order to 0042.
    EXPECT_EQ(runTask(m_store->nextOrderNumber()), QStringLiteral("ZL/2026/1501"));
    // 1000 rows and then 500: the short second page ends the reading without a third request.
    ASSERT_EQ(server.received().size(), 2);
    for (const ReceivedRequest& request : server.received()) {
        // The filters may arrive percent-encoded, so the target is decoded before it is searched.
        // Both pages must keep the company and the year, or foreign numbers could be counted.
        const QString target = QUrl::fromPercentEncoding(request.target);
        EXPECT_TRUE(target.contains(QStringLiteral("company_id=eq.") + companyA)) << target.toStdString();
        EXPECT_TRUE(target.contains(QStringLiteral("order_number=like.ZL/2026/"))) << target.toStdString();
    }
}

// A refusal is not treated like an unreachable backend. Falling back to the store's own orders
// would give 0042 here and hide the error.
TEST_F(TestNextOrderNumber, ARefusalOfTheBackendReachesTheCaller)
{
    ScriptedHttpServer server;
    server.enqueue(ScriptedReply{400, R"({"code":"PGRST100","message":"failed to parse filter"})"});
    auto* backend = new BackendClient(BackendSettings{server.baseUrl(), QStringLiteral("test-key")});
    m_store = makeAppStore(m_path, backend);
    loadWithOrders(ordersNumbered({QStringLiteral("ZL/2026/0041")}));
    signIn(*m_store);

    try {
        runTask(m_store->nextOrderNumber());
        // Reached only if no exception was thrown. An exception of another type is not caught here
        // and fails the test by itself.
        ADD_FAILURE() << "a refusal gave a number";
    } catch (const BackendError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("PGRST100"));
    }
}

} // namespace
} // namespace tinctoria::test
