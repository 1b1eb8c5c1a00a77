// The purchases client against the local backend's KSeF stand-in: pages, truncation, the high-water mark and
// rate limits as the stand-in's control sets them, and who may ask.

#include "support/FaXmlFixture.h"
#include "support/ThrownMessage.h"
#include "support/TwoSidedStoreTest.h"

#include "backend/AuthClient.h"
#include "einvoicing/KsefRateLimitError.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "support/LocalZone.h"

#include "base/Clock.h"

using namespace tinctoria;
using test::runTask;

namespace test_backend_purchase_query {

const QString buyerNip = QStringLiteral("7792389217");

class TestBackendPurchaseQuery : public test::TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        // Ties the company to buyerNip, the default buyer of fileInvoices; the queries find the
        // filed documents through this match.
        server().sql(QStringLiteral("update companies set tax_id = $2 where id = $1::uuid"),
                     {utf8(m_companyId), utf8(buyerNip)});
        m_store = &keep(makeStore());
        signIn(*m_store);
    }

    // The company id only shapes the path; the session stays the one of m_store, so a test can ask
    // about a foreign company as this owner. The token is handed over as a function and looked up
    // when that is called. The function holds a bare pointer to the backend, so the client must
    // not outlive the store.
    PurchaseQueryClient client(const QString& companyId) const
    {
        BackendClient* backend = &m_store->backend();
        return PurchaseQueryClient(*backend, purchasesFunctionPath(companyId),
                                   [backend]() -> std::optional<QString> { return backend->auth().accessToken(); });
    }

    // Files invoices of the given issue days to the workshop's NIP; their numbers in the same order.
    static QStringList fileInvoices(const QStringList& days, const QString& nip = buyerNip)
    {
        QStringList numbers;
        int serial = 0;
        for (const QString& day : days) {
            test::FaXmlFixture fixture;
            fixture.buyerNip = nip;
            fixture.issueDate = day;
            // The serial starts at 1 in each call, so two documents of the same day in one call
            // still get different numbers.
            fixture.number = QStringLiteral("FV/%1/%2").arg(day).arg(++serial);
            // Keeps the number assigned on filing, not the FV number above, since numbersOf reads
            // that one from the answers.
            numbers.append(text(server().fileKsefDocument(fixture.bytes()).at("ksefNumber")));
        }
        return numbers;
    }

    static QStringList numbersOf(const PurchaseQueryPage& page)
    {
        QStringList out;
        for (const PurchaseInvoiceMeta& row : page.invoices)
            out.append(row.ksefNumber());
        return out;
    }

    const test::LocalZone m_zone;
    AppStore* m_store = nullptr;
};

TEST_F(TestBackendPurchaseQuery, PagesThroughTheIssueDaysOfThePeriod)
{
    // Five documents, of which indexes 1 to 3 fall in March; the first and the last lie one day
    // outside the period on either side.
    const QStringList numbers =
        fileInvoices({QStringLiteral("2025-02-28"), QStringLiteral("2025-03-01"), QStringLiteral("2025-03-15"),
                      QStringLiteral("2025-03-31"), QStringLiteral("2025-04-01")});
    // Inside the period but addressed to another NIP. Its number is not kept, and it would upset
    // the exact lists below if it were returned.
    fileInvoices({QStringLiteral("2025-03-10")}, QStringLiteral("5261041727"));
    // Three matches at two to a page make one full page and one with a single row.
    server().setKsef({{"page_size", 2}});
    const PurchaseQueryClient purchases = client(m_companyId);
    const Instant from = *Instant::fromLocalFields(2025, 3, 1);
    // Reaches to the last second of the day, so the 31st belongs to the period.
    const Instant to = *Instant::fromLocalFields(2025, 3, 31, 23, 59, 59);
    const PurchaseQueryPage first = runTask(purchases.query(from, to, 0));
    // mid(1, 2) is the 1st and the 15th of March, oldest first.
    EXPECT_EQ(numbersOf(first), numbers.mid(1, 2));
    EXPECT_TRUE(first.hasMore);
    EXPECT_FALSE(first.isTruncated);
    EXPECT_TRUE(first.permanentStorageHwmDate);
    // The last argument counts pages from 0, not rows: page 1 begins at the third match.
    const PurchaseQueryPage second = runTask(purchases.query(from, to, 1));
    EXPECT_EQ(numbersOf(second), numbers.mid(3, 1));
    EXPECT_FALSE(second.hasMore);
    const PurchaseInvoiceMeta& row = second.invoices.front();
    // Apart from the day, these values come from the fixture's defaults; net 1000.00 and VAT
    // 230.00 add up to the gross 1230.00. Amounts are compared as text, so the two decimals count.
    EXPECT_EQ(row.issueDate(), QStringLiteral("2025-03-31"));
    EXPECT_EQ(row.seller(), QStringLiteral("Łódź Farby Sp. z o.o."));
    EXPECT_EQ(row.sellerNip(), QStringLiteral("5261041727"));
    EXPECT_EQ(row.grossAmount(), QStringLiteral("1230.00"));
    EXPECT_EQ(row.text("netAmount"), QStringLiteral("1000.00"));
    EXPECT_EQ(row.text("vatAmount"), QStringLiteral("230.00"));
    EXPECT_EQ(row.currency(), QStringLiteral("PLN"));
}

TEST_F(TestBackendPurchaseQuery, ReportsTruncationAndTheHighWaterMarkItIsGiven)
{
    fileInvoices({QStringLiteral("2025-03-05")});
    const PurchaseQueryClient purchases = client(m_companyId);
    const Instant day = *Instant::fromLocalFields(2025, 3, 5);
    server().setKsef({{"truncated", true}, {"hwm", "2025-03-31T22:00:00.000Z"}});
    const PurchaseQueryPage cut = runTask(purchases.query(day, day, 0));
    EXPECT_TRUE(cut.isTruncated);
    ASSERT_TRUE(cut.permanentStorageHwmDate);
    EXPECT_EQ(cut.permanentStorageHwmDate->toIso(), QStringLiteral("2025-03-31T22:00:00.000Z"));
    // An explicit null means no mark at all. Leaving hwm out is different: the paging test sets
    // none and still gets one.
    server().setKsef({{"hwm", nullptr}});
    EXPECT_FALSE(runTask(purchases.query(day, day, 0)).permanentStorageHwmDate);
}

// The fourth argument of query, true here, makes the period apply to the instant of permanent
// storage instead of the issue day.
TEST_F(TestBackendPurchaseQuery, APermanentStorageQueryReadsStorageInstants)
{
    test::FaXmlFixture fixture;
    const QString early =
        text(server()
                 .fileKsefDocument(fixture.bytes(), {{"permanent_storage_at", "2025-06-01T10:00:00.000Z"}})
                 .at("ksefNumber"));
    // The same bytes filed again, so the storage instant is all that can separate the two: the 1st
    // of June lies in the window, the 3rd after its end.
    server().fileKsefDocument(fixture.bytes(), {{"permanent_storage_at", "2025-06-03T10:00:00.000Z"}});
    const PurchaseQueryClient purchases = client(m_companyId);
    const PurchaseQueryPage page =
        runTask(purchases.query(Instant::parseIso(u"2025-06-01T00:00:00Z")->toUtc(),
                                Instant::parseIso(u"2025-06-02T00:00:00Z")->toUtc(), 0, true));
    EXPECT_EQ(numbersOf(page), QStringList{early});
}

struct LimitCase {
    const char* name;
    Json rateLimit;
    int seconds;
};

class TestBackendPurchaseRateLimit : public TestBackendPurchaseQuery,
                                     public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TestBackendPurchaseRateLimit, WaitsAsTheAnswerSays)
{
    // Every case sets count to 1, so the first query is refused and the second, at the end of the
    // test, goes through.
    server().setKsef({{"rate_limit", GetParam().rateLimit}});
    const PurchaseQueryClient purchases = client(m_companyId);
    try {
        runTask(purchases.query(Clock::nowLocal(), Clock::nowLocal(), 0));
        FAIL() << "no rate limit";
    } catch (const KsefRateLimitError& error) {
        EXPECT_EQ(error.waitSeconds(), GetParam().seconds);
    }
    // The limit was for one call.
    EXPECT_NO_THROW(runTask(purchases.query(Clock::nowLocal(), Clock::nowLocal(), 0)));
}

// The wait is kept between 1 second and a day: "0" becomes 1 and "999999" becomes 86400. Without a
// header it is 900 seconds, and a value in the body wins over the header, 30 against 120.
INSTANTIATE_TEST_SUITE_P(
    Answers, TestBackendPurchaseRateLimit,
    ::testing::Values(LimitCase{"RetryAfterZero", {{"count", 1}, {"retry_after", "0"}}, 1},
                      LimitCase{"RetryAfterHuge", {{"count", 1}, {"retry_after", "999999"}}, 86400},
                      LimitCase{"NoHeader", {{"count", 1}}, 900},
                      LimitCase{
                          "Body", {{"count", 1}, {"retry_after", "120"}, {"body", {{"retryAfterSeconds", 30}}}}, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// Three ways of not being the owner, all answered with the same text: a member with the worker
// role, an owner asking about someone else's company, and a company id that is no id.
TEST_F(TestBackendPurchaseQuery, OnlyTheOwnerOfTheCompanyIsAnswered)
{
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& workers = keep(makeStore());
    signIn(workers, worker);
    BackendClient* backend = &workers.backend();
    // Built by hand because client() always uses the owner's session from m_store.
    const PurchaseQueryClient asWorker(*backend, purchasesFunctionPath(m_companyId),
                                       [backend]() -> std::optional<QString> { return backend->auth().accessToken(); });
    const QString refused = QStringLiteral("Dostęp do KSeF ma tylko właściciel lakierni.");
    const Instant now = Clock::nowLocal();
    EXPECT_EQ(test::thrownMessage([&] { runTask(asWorker.query(now, now, 0)); }), refused);
    const Person stranger = createPerson(QStringLiteral("stranger"));
    const QString otherCompany = createCompany(stranger);
    EXPECT_EQ(test::thrownMessage([&] { runTask(client(otherCompany).query(now, now, 0)); }), refused);
    // The id is a relative path here. It has to end in the same refusal and not lead the request
    // to another address of the backend.
    EXPECT_EQ(
        test::thrownMessage([&] { runTask(client(QStringLiteral("../../rest/v1/companies")).query(now, now, 0)); }),
        refused);
}

} // namespace test_backend_purchase_query
