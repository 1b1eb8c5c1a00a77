/*
 * Checks the client that asks for purchase invoices and downloads them. The first tests call its
 * parts directly: the query body, the wait after a rate limit and the reading of a result page.
 * The later ones run the whole client against a scripted HTTP server and look at both the request
 * sent and the result or exception that comes back. Replies are queued before the call that uses
 * them, and the environment PROD is required in query answers and written into requests.
 */
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "einvoicing/KsefRateLimitError.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "support/LocalZone.h"

using namespace tinctoria;
using test::runTask;

namespace test_purchase_query_client {

using test::ScriptedHttpServer;
using test::ScriptedReply;

// Has the full form of a KSeF number. The page tests contrast it with a shortened number, which is
// refused.
const QString number = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");

TEST(TestPurchaseQueryBody, AnIssueDateQuerySendsWholeLocalDaysWithoutAZone)
{
    // Must be in place before the local fields are turned into instants, since the expected days
    // depend on the zone.
    const test::LocalZone zone;
    const Instant from = *Instant::fromLocalFields(2025, 3, 1, 15, 20);
    const Instant to = *Instant::fromLocalFields(2025, 3, 31, 8);
    // The times of day are dropped: 15:20 on the first day becomes midnight and 08:00 on the last
    // becomes 23:59:59.999, so both days are covered in full. The result has no zone mark, and the
    // final false selects the issue date.
    const Json body = purchaseQueryBody(from, to, 3, false);
    EXPECT_EQ(json::dump(body), QByteArray(R"({"action":"query","dateType":"Issue","from":"2025-03-01T00:00:00.000",)"
                                           R"("to":"2025-03-31T23:59:59.999","page":3})"));
}

TEST(TestPurchaseQueryBody, APermanentStorageQuerySendsUtcInstants)
{
    const test::LocalZone zone;
    // Local 02:00 in July is midnight UTC, two hours earlier. The microseconds must survive, as
    // this kind of query sends exact instants and not whole days; an instant without them is
    // written with three decimals.
    const Instant from = *Instant::fromLocalFields(2025, 7, 1, 2, 0, 0, 123456);
    const Instant to = Instant::parseIso(u"2025-07-02T10:00:00Z")->toUtc();
    const Json body = purchaseQueryBody(from, to, 0, true);
    EXPECT_EQ(json::qstr(body.at("dateType")), QStringLiteral("PermanentStorage"));
    EXPECT_EQ(json::qstr(body.at("from")), QStringLiteral("2025-07-01T00:00:00.123456Z"));
    EXPECT_EQ(json::qstr(body.at("to")), QStringLiteral("2025-07-02T10:00:00.000Z"));
}

// One refused reply and the wait it must give. A null retryAfter leaves the header out, which is
// not the same as sending one that cannot be read.
struct WaitCase {
    const char* name;
    const char* retryAfter; // nullptr: no header
    const char* body;
    int seconds;
};

class TestRateLimitWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TestRateLimitWait, TakesTheHeaderOrTheBodyClamped)
{
    BackendReply reply;
    reply.status = 429;
    if (GetParam().retryAfter)
        reply.headers.append(
            std::pair<QByteArray, QByteArray>(QByteArrayLiteral("Retry-After"), QByteArray(GetParam().retryAfter)));
    reply.body = GetParam().body;
    EXPECT_EQ(rateLimitWaitSeconds(reply), GetParam().seconds);
}

// A whole number in the body wins over the header, and the result is held between 1 and 86400
// seconds. With neither usable the wait is 900, also for a header holding an HTTP date. A digit
// string too long for any integer still counts as huge and gives 86400. The body value 30.5 is no
// integer, so the header's 45 stands.
INSTANTIATE_TEST_SUITE_P(Answers, TestRateLimitWait,
                         ::testing::Values(WaitCase{"HeaderOnly", "120", "", 120}, WaitCase{"Zero", "0", "", 1},
                                           WaitCase{"Negative", "-30", "", 1}, WaitCase{"Huge", "999999", "", 86400},
                                           WaitCase{"FarBeyondAnyInteger", "99999999999999999999999999", "", 86400},
                                           WaitCase{"NoHeader", nullptr, "", 900},
                                           WaitCase{"HttpDate", "Wed, 21 Oct 2025 07:28:00 GMT", "", 900},
                                           WaitCase{"BodyOverridesHeader", "120", R"({"retryAfterSeconds": 30})", 30},
                                           WaitCase{"BodyWithoutHeader", nullptr, R"({"retryAfterSeconds": 30})", 30},
                                           WaitCase{"BodyClamped", nullptr, R"({"retryAfterSeconds": 0})", 1},
                                           WaitCase{"BodyNotAnInteger", "45", R"({"retryAfterSeconds": 30.5})", 45},
                                           WaitCase{"BodyNotJson", "45", "<html>", 45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TestPurchaseQueryPage, ReadsThePageAndItsFlags)
{
    // The unknown member "extra" must survive into toJson(), so stored invoices lose nothing the
    // client does not know. The amount is read as the text 100.5, and 12:00 at +02:00 comes out as
    // 10:00 UTC.
    const PurchaseQueryPage page = PurchaseQueryPage::fromAnswer(
        R"({"environment":"PROD","invoices":[{"ksefNumber":")" + number.toUtf8()
        + R"(","grossAmount":100.5,"extra":{"kept":true}}],"hasMore":true,"isTruncated":false,)"
          R"("permanentStorageHwmDate":"2025-03-31T12:00:00+02:00"})");
    ASSERT_EQ(page.invoices.size(), 1);
    EXPECT_EQ(page.invoices[0].ksefNumber(), number);
    EXPECT_EQ(page.invoices[0].grossAmount(), QStringLiteral("100.5"));
    EXPECT_TRUE(json::isTrue(page.invoices[0].toJson().at("extra"), "kept"));
    EXPECT_TRUE(page.hasMore);
    EXPECT_FALSE(page.isTruncated);
    ASSERT_TRUE(page.permanentStorageHwmDate);
    EXPECT_EQ(page.permanentStorageHwmDate->toIso(), QStringLiteral("2025-03-31T10:00:00.000Z"));
}

TEST(TestPurchaseQueryPage, OnlyTheJsonTrueCountsAsAnotherPage)
{
    const PurchaseQueryPage page = PurchaseQueryPage::fromAnswer(
        R"({"environment":"PROD","invoices":[],"hasMore":"true","isTruncated":1,"permanentStorageHwmDate":"wczoraj"})");
    EXPECT_FALSE(page.hasMore);
    EXPECT_FALSE(page.isTruncated);
    EXPECT_FALSE(page.permanentStorageHwmDate);
}

TEST(TestPurchaseQueryPage, RefusesAnswersOfAnotherShape)
{
    EXPECT_EQ(test::thrownMessage([] { PurchaseQueryPage::fromAnswer(R"({"environment":"TEST","invoices":[]})"); }),
              QStringLiteral("Nieoczekiwane środowisko odpowiedzi."));
    // A missing environment is refused just like a wrong one.
    EXPECT_EQ(test::thrownMessage([] { PurchaseQueryPage::fromAnswer(R"({"invoices":[]})"); }),
              QStringLiteral("Nieoczekiwane środowisko odpowiedzi."));
    // One malformed number fails the whole page, so no partial list comes back.
    EXPECT_EQ(test::thrownMessage([] {
                  PurchaseQueryPage::fromAnswer(
                      R"({"environment":"PROD","invoices":[{"ksefNumber":"5261041727-2025"}]})");
              }),
              QStringLiteral("Nieprawidłowy numer dokumentu KSeF."));
    // Wrong shapes end in a FormatError: invoices as an object, an entry that is no object, a list
    // at the top, and a byte that is not valid UTF-8 even in a member the client does not use.
    EXPECT_THROW(PurchaseQueryPage::fromAnswer(R"({"environment":"PROD","invoices":{}})"), FormatError);
    EXPECT_THROW(PurchaseQueryPage::fromAnswer(R"({"environment":"PROD","invoices":[1]})"), FormatError);
    EXPECT_THROW(PurchaseQueryPage::fromAnswer("[]"), FormatError);
    EXPECT_THROW(PurchaseQueryPage::fromAnswer("{\"environment\":\"PROD\",\"invoices\":[],\"x\":\"\xff\"}"),
                 FormatError);
}

class TestPurchaseQueryRequests : public ::testing::Test {
protected:
    // The token is captured by copy, so the callback stays valid after this function returns; an
    // empty one plays a signed-out user. The company id holds a slash, a space and a Polish letter
    // to exercise the escaping of the path.
    PurchaseQueryClient client(std::optional<QString> token = QStringLiteral("token-of-the-session"))
    {
        return PurchaseQueryClient(m_backend, purchasesFunctionPath(QStringLiteral("firma/1 ą")),
                                   [token] { return token; });
    }

    ScriptedHttpServer m_server;
    // Must stay declared after m_server, because members are initialised in order and this one
    // asks the server for its address. The key is set so that the missing apikey header in the
    // requests proves something.
    BackendClient m_backend{BackendSettings{m_server.baseUrl(), QStringLiteral("publishable-key")}};
};

TEST_F(TestPurchaseQueryRequests, SendsTheBearerAndJsonAloneWithTheEnvironmentLast)
{
    m_server.enqueue(ScriptedReply{200, R"({"environment":"PROD","invoices":[]})"});
    const PurchaseQueryClient purchases = client();
    Json body = Json::object();
    // The caller's environment comes first and has the wrong value. The client must replace it
    // with PROD and put it last, as the expected body shows.
    body["environment"] = "TEST";
    body["action"] = "query";
    runTask(purchases.post(body));
    ASSERT_EQ(m_server.received().size(), 1);
    const test::ReceivedRequest& sent = m_server.received().front();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    // The company id is one path segment, whatever it holds.
    EXPECT_EQ(sent.target, QByteArray("/functions/v1/ksef-production/companies/firma%2F1%20%C4%85/purchases"));
    EXPECT_EQ(sent.headers.value("authorization"), QByteArray("Bearer token-of-the-session"));
    EXPECT_EQ(sent.headers.value("content-type"), QByteArray("application/json"));
    EXPECT_FALSE(sent.headers.contains("apikey"));
    EXPECT_FALSE(sent.headers.contains("x-client-info"));
    EXPECT_EQ(sent.body, QByteArray(R"({"action":"query","environment":"PROD"})"));
}

TEST_F(TestPurchaseQueryRequests, WithoutASessionNothingIsSent)
{
    // The missing token must stop the download before any request is made, hence the empty list at
    // the end.
    const PurchaseQueryClient purchases = client(std::nullopt);
    EXPECT_EQ(test::thrownMessage([&] { runTask(purchases.download(number)); }),
              QStringLiteral("Zaloguj się ponownie."));
    EXPECT_TRUE(m_server.received().isEmpty());
}

TEST_F(TestPurchaseQueryRequests, RefusalsCarryTheDetailOrTheGeneralText)
{
    // The server's detail is shown only when it is text, so an HTML page and the number 7 both
    // lead to the general text.
    const std::tuple<int, const char*, const char16_t*> cases[] = {
        {403, R"({"detail":"Dostęp do KSeF ma tylko właściciel lakierni."})",
         u"Dostęp do KSeF ma tylko właściciel lakierni."},
        {500, "<html><body>Bad gateway</body></html>",
         u"Nie pobrano faktur. Sprawdź połączenie i uprawnienie InvoiceRead."},
        {404, R"({"detail":7})", u"Nie pobrano faktur. Sprawdź połączenie i uprawnienie InvoiceRead."},
        // Only 200 is success.
        {204, "", u"Nie pobrano faktur. Sprawdź połączenie i uprawnienie InvoiceRead."},
    };
    // One client serves the whole table, so a refusal must not affect the call after it.
    const PurchaseQueryClient purchases = client();
    for (const auto& [status, body, message] : cases) {
        m_server.enqueue(ScriptedReply{status, body});
        EXPECT_EQ(test::thrownMessage([&] { runTask(purchases.download(number)); }), QString::fromUtf16(message))
            << status;
    }
}

TEST_F(TestPurchaseQueryRequests, ARateLimitCarriesItsWait)
{
    ScriptedReply limited;
    // Written out as raw HTTP to add a Retry-After header. Content-Length must match the body,
    // which is 25 bytes long, so a change to one needs a change to the other.
    limited.raw = "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 120\r\nContent-Type: application/json\r\n"
                  "Content-Length: 25\r\n\r\n{\"retryAfterSeconds\": 30}";
    m_server.enqueue(limited);
    const PurchaseQueryClient purchases = client();
    try {
        // The dates play no part here, since the reply is refused before there is a page to read.
        runTask(purchases.query(Clock::nowLocal(), Clock::nowLocal(), 0));
        FAIL() << "no rate limit";
    } catch (const KsefRateLimitError& error) {
        // The header says 120 and the body 30. The body wins here as it does in
        // rateLimitWaitSeconds().
        EXPECT_EQ(error.waitSeconds(), 30);
        EXPECT_EQ(error.message(), QStringLiteral("KSeF ograniczył zapytania. Spróbuj po wskazanej przerwie."));
    }
}

TEST_F(TestPurchaseQueryRequests, ADownloadStopsReadingPastTheLimit)
{
    const PurchaseQueryClient purchases = client();
    // One byte over the limit is refused, while a body of exactly the limit comes back unchanged
    // below. Together they pin the boundary.
    m_server.enqueue(ScriptedReply{200, QByteArray(PurchaseQueryClient::maxDownloadBytes + 1, 'x'), "application/xml"});
    EXPECT_EQ(test::thrownMessage([&] { runTask(purchases.download(number)); }),
              QStringLiteral("Nieobsługiwany lub zbyt duży XML faktury."));
    const QByteArray exactly(PurchaseQueryClient::maxDownloadBytes, 'y');
    m_server.enqueue(ScriptedReply{200, exactly, "application/xml"});
    EXPECT_EQ(runTask(purchases.download(number)), exactly);
    EXPECT_EQ(m_server.received().back().body,
              QByteArray(R"({"action":"download","ksefNumber":")") + number.toUtf8() + R"(","environment":"PROD"})");
}

TEST_F(TestPurchaseQueryRequests, AnAnswerOfAnotherEnvironmentStoresNothing)
{
    // The status is 200, so only the check of the environment inside the answer can refuse it. The
    // caller gets an exception and no page that it could store.
    m_server.enqueue(ScriptedReply{200, R"({"environment":"TEST","invoices":[]})"});
    const PurchaseQueryClient purchases = client();
    EXPECT_EQ(test::thrownMessage([&] { runTask(purchases.query(Clock::nowLocal(), Clock::nowLocal(), 0)); }),
              QStringLiteral("Nieoczekiwane środowisko odpowiedzi."));
}

} // namespace test_purchase_query_client
