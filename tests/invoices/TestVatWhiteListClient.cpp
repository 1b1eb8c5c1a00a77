// The VAT white-list client against a fixture server on the loopback, the account match, and the settings entries a
// confirmed check leaves.

#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "invoices/lookups/VatWhiteListCheck.h"
#include "invoices/lookups/VatWhiteListClient.h"

#include <QNetworkAccessManager>

namespace tinctoria {
namespace {

using test::ScriptedHttpServer;
using test::ScriptedReply;

// Builds a complete register answer in which only the NIP and the request id vary, so a test can
// spoil one of them and leave the rest valid.
QByteArray answer(const char* nip, const char* requestId = "Abc12-8e4f1a0")
{
    return QByteArray(R"({"result":{"subject":{"name":"FERRUM KONSTRUKCJE STALOWE SP. Z O.O.","nip":")") + nip
           + R"(","statusVat":"Czynny","accountNumbers":["61109010140000071219812874","27114020040000300201355387"]},)"
           + R"("requestId":")" + requestId + R"(","requestDateTime":"15-03-2026 10:00:00"}})";
}

// Two outcomes the tests keep apart: the register gave no usable reply, or it replied without
// confirming this NIP.
const QString unavailable = QStringLiteral("Wykaz VAT jest niedostępny. Nie potwierdzono kontrahenta.");
const QString notConfirmed = QStringLiteral("Brak potwierdzonego wyniku w wykazie VAT.");

class TestVatWhiteListClient : public ::testing::Test {
protected:
    // Makes a new client for each call and runs its task to the end before returning, so the local
    // client outlives the request. The date is fixed, which keeps the expected request targets
    // constant.
    VatWhiteListResult check(const QString& nip)
    {
        VatWhiteListClient client(m_http, QUrl(m_server.baseUrl()));
        return test::runTask(client.check(nip, QStringLiteral("2026-03-15")));
    }
    // Gives the message of the exception a check throws. The reply has to be queued first, unless
    // the check is expected to stop before it sends anything.
    QString failure(const QString& nip)
    {
        return test::thrownMessage([&] { check(nip); });
    }

    ScriptedHttpServer m_server;
    QNetworkAccessManager m_http;
};

TEST_F(TestVatWhiteListClient, AsksForTheDigitsOfTheNipForTheDayAndReadsTheSubject)
{
    m_server.enqueue({200, answer("1234563218")});
    // Hyphens and blanks are taken out before sending, so "123-456-32 18" goes out as 1234563218.
    const VatWhiteListResult result = check(QStringLiteral("123-456-32 18"));
    ASSERT_EQ(m_server.received().size(), 1);
    const test::ReceivedRequest& request = m_server.received().first();
    EXPECT_EQ(request.method, "GET");
    // The full target is compared, so the path, the escaping and the date parameter are all
    // pinned.
    EXPECT_EQ(request.target, "/api/search/nip/1234563218?date=2026-03-15");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    // The result holds the cleaned number, not the text as typed.
    EXPECT_EQ(result.nip, QStringLiteral("1234563218"));
    EXPECT_EQ(result.date, QStringLiteral("2026-03-15"));
    EXPECT_EQ(result.name, QStringLiteral("FERRUM KONSTRUKCJE STALOWE SP. Z O.O."));
    EXPECT_EQ(result.statusVat, QStringLiteral("Czynny"));
    EXPECT_EQ(result.requestId, QStringLiteral("Abc12-8e4f1a0"));
    EXPECT_EQ(result.accountNumbers.size(), 2);
}

TEST_F(TestVatWhiteListClient, EveryCharacterOfTheNipStaysInsideItsOneSegment)
{
    // Each entry contains the digits 1234563218 in order and passes the NIP check, so it does
    // reach the server. Other characters are not dropped but percent-encoded: a raw "/" would add
    // path segments, a raw "?" would start the query early, and a raw "#" would cut off the rest,
    // including the date.
    const struct {
        const char* typed;
        const char* target;
    } cases[] = {
        {"PL1234563218", "/api/search/nip/PL1234563218?date=2026-03-15"},
        {"123456/../3218", "/api/search/nip/123456%2F..%2F3218?date=2026-03-15"},
        {"1234563218?x=y&z", "/api/search/nip/1234563218%3Fx%3Dy%26z?date=2026-03-15"},
        {"1234563218#x", "/api/search/nip/1234563218%23x?date=2026-03-15"},
    };
    for (const auto& row : cases) {
        // The register names the subject by its ten digits, so a NIP sent with anything else is never confirmed.
        m_server.enqueue({200, answer("1234563218")});
        EXPECT_EQ(failure(QString::fromUtf8(row.typed)), notConfirmed) << row.typed;
        ASSERT_FALSE(m_server.received().isEmpty());
        // The last request is the one for this row, as the server keeps the requests of the
        // earlier rows too.
        EXPECT_EQ(m_server.received().last().target, row.target) << row.typed;
    }
}

TEST_F(TestVatWhiteListClient, AnswersThatConfirmNothingAreRefused)
{
    // The first four rows are replies with status 200 that lack a matching subject or a request
    // id. The others fail on status or size before their content counts: the body with status 500
    // would be a valid confirmation.
    const struct {
        const char* name;
        ScriptedReply reply;
        QString message;
    } cases[] = {
        {"another NIP", {200, answer("5261041727")}, notConfirmed},
        {"no request id", {200, answer("1234563218", "")}, notConfirmed},
        {"no subject", {200, R"({"result":{"subject":null,"requestId":"Abc12"}})"}, notConfirmed},
        {"no result", {200, R"({"code":"WL-113"})"}, notConfirmed},
        {"status 500", {500, answer("1234563218")}, unavailable},
        {"status 400", {400, R"({"code":"WL-113","message":"Niepoprawny NIP"})"}, unavailable},
        {"1,000,001 bytes", {200, QByteArray(VatWhiteListClient::maxAnswerBytes + 1, ' ')}, unavailable},
    };
    for (const auto& row : cases) {
        m_server.enqueue(row.reply);
        EXPECT_EQ(failure(QStringLiteral("1234563218")), row.message) << row.name;
    }
}

TEST_F(TestVatWhiteListClient, AnAnswerOfExactlyTheLimitIsRead)
{
    QByteArray body = answer("1234563218");
    // JSON allows blanks after the closing brace, so padding brings the body to the limit without
    // changing what it says. One byte more is refused in the test above.
    body.append(QByteArray(VatWhiteListClient::maxAnswerBytes - body.size(), ' '));
    ASSERT_EQ(body.size(), VatWhiteListClient::maxAnswerBytes);
    m_server.enqueue({200, body});
    EXPECT_EQ(check(QStringLiteral("1234563218")).requestId, QStringLiteral("Abc12-8e4f1a0"));
}

TEST_F(TestVatWhiteListClient, AWrongNipAsksNothingAndOtherFailuresPassThrough)
{
    // The last digit of a NIP is a check digit. For 123456321 the weighted sum is 118, and 118 mod
    // 11 = 8, so a number ending in 9 is wrong.
    EXPECT_EQ(failure(QStringLiteral("1234563219")), QStringLiteral("Sprawdź NIP."));
    EXPECT_EQ(failure(QStringLiteral("")), QStringLiteral("Sprawdź NIP."));
    // Both refusals came before any request was sent.
    EXPECT_TRUE(m_server.received().isEmpty());
    // A reply cut off in the middle of its JSON is reported as FormatError and not turned into the
    // "unavailable" message; the closed port below likewise keeps its NetworkError.
    m_server.enqueue({200, "{\"result\": "});
    EXPECT_THROW(check(QStringLiteral("1234563218")), FormatError);
    VatWhiteListClient closed(m_http, QUrl(test::closedPortUrl()));
    EXPECT_THROW(test::runTask(closed.check(QStringLiteral("1234563218"), QStringLiteral("2026-03-15"))), NetworkError);
}

TEST(TestVatWhiteListResult, AnAccountIsFoundWithoutBlanksAndOneCountryPrefix)
{
    VatWhiteListResult result;
    // One entry is stored with the country prefix and one without, so the match has to clean both
    // sides.
    result.accountNumbers = {QStringLiteral("61109010140000071219812874"),
                             QStringLiteral("PL27114020040000300201355387")};
    // Blanks, letter case and a single "PL" are ignored. "PLPL" still has a prefix left after one
    // is removed, hyphens are not blanks, and the last row differs only in its first digits.
    const struct {
        const char* account;
        bool listed;
    } cases[] = {
        {"pl61 1090 1014 0000 0712 1981 2874", true}, {"61109010140000071219812874", true},
        {"27 1140 2004 0000 3002 0135 5387", true},   {"PLPL61109010140000071219812874", false},
        {"61-1090-1014-0000-0712-1981-2874", false},  {"11109010140000071219812874", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(result.listsAccount(QString::fromLatin1(row.account)), row.listed) << row.account;
}

TEST(TestVatWhiteListResult, AConfirmedCheckIsRecordedAndTheHundredAndFirstDropsTheOldest)
{
    VatWhiteListResult result{QStringLiteral("1234563218"), QStringLiteral("2026-03-15"),
                              QStringLiteral("FERRUM"),     QStringLiteral("Czynny"),
                              QStringLiteral("Abc12"),      {QStringLiteral("61109010140000071219812874")}};
    // The entry keeps the account as typed apart from the outer blanks, while the match itself
    // ignores the inner ones.
    EXPECT_EQ(json::dump(vatCheckEntry(result, QStringLiteral(" pl61 1090 1014 0000 0712 1981 2874 "))),
              QByteArray(R"({"nip":"1234563218","date":"2026-03-15","requestId":"Abc12","status":"Czynny",)"
                         R"("account":"pl61 1090 1014 0000 0712 1981 2874","accountFound":true})"));
    // With no account typed, accountFound is null and not false, so "not asked" stays distinct
    // from "not listed".
    EXPECT_EQ(json::dump(vatCheckEntry(result, QString())),
              QByteArray(R"({"nip":"1234563218","date":"2026-03-15","requestId":"Abc12","status":"Czynny",)"
                         R"("account":"","accountFound":null})"));

    Json checks = Json::array();
    // Fills the list with ids 0 to 99, exactly the limit, so nothing has been dropped yet.
    for (int i = 0; i < 100; ++i)
        checks = withVatCheck(checks, Json{{"requestId", i}});
    ASSERT_EQ(checks.size(), 100u);
    // The entry with id 100 pushes out id 0, leaving 1 to 100.
    checks = withVatCheck(checks, Json{{"requestId", 100}});
    ASSERT_EQ(checks.size(), 100u);
    EXPECT_EQ(checks.front().at("requestId"), 1) << "the oldest gave way";
    EXPECT_EQ(checks.back().at("requestId"), 100) << "kept in the order they were made";
    // A stored value that is not an array is replaced by a new list holding just this check, so
    // damaged settings do not block recording.
    EXPECT_EQ(withVatCheck(Json("zepsute"), Json{{"requestId", 1}}).size(), 1u);
}

TEST(TestVatWhiteListResult, TheResultTextNamesTheAccountOnlyWhenOneWasTyped)
{
    const VatWhiteListResult result{QStringLiteral("1234563218"), QStringLiteral("2026-03-15"),
                                    QStringLiteral("FERRUM"),     QStringLiteral("Czynny"),
                                    QStringLiteral("Abc12"),      {QStringLiteral("61109010140000071219812874")}};
    // The four lines that appear whether or not an account was typed; the account line is added
    // after them.
    const QString base = QStringLiteral("FERRUM\nVAT: Czynny\nData: 2026-03-15\nIdentyfikator MF: Abc12");
    EXPECT_EQ(vatWhiteListResultText(result, QString()), base);
    EXPECT_EQ(vatWhiteListResultText(result, QStringLiteral("pl61 1090 1014 0000 0712 1981 2874")),
              base + QStringLiteral("\nRachunek: widnieje w zwróconym wykazie"));
    // This account is not among the result's numbers, so the text asks for clarification instead
    // of leaving the line out.
    EXPECT_EQ(vatWhiteListResultText(result, QStringLiteral("PL27114020040000300201355387")),
              base + QStringLiteral("\nRachunek: nie występuje w zwróconym wykazie — wymaga wyjaśnienia"));
}

} // namespace
} // namespace tinctoria
