// The e-invoicing states of many documents at once, against a scripted server: batches, answers, refusals and the
// character set of the answer.

#include "support/ScriptedHttpServer.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "backend/BackendClient.h"
#include "base/Errors.h"
#include "register/AnswerCharset.h"
#include "register/KsefStatusQuery.h"

#include <optional>

namespace tinctoria {
namespace {

using test::ReceivedRequest;
using test::ScriptedHttpServer;
using test::ScriptedReply;

// Gives prefix0 up to prefix(count - 1), without repeats, so the tests can compare a batch with a
// slice of this list: ids(250) ends at doc-249.
QStringList ids(int count, const QString& prefix = QStringLiteral("doc-"))
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(prefix + QString::number(i));
    return out;
}

// Answers every batch with one accepted status per id it asked for.
ScriptedReply acceptEvery(const ReceivedRequest& request, const char* environment = "PROD")
{
    // Created as an array so that a request without ids would be answered with an empty list and
    // not with null.
    Json documents = Json::array();
    const Json asked = json::parse(request.body);
    for (const Json& id : asked.at("invoiceIds"))
        documents.push_back(Json{{"invoiceId", id}, {"state", "accepted"}});
    // The environment is a parameter because a test needs answers that are well formed in
    // everything but this field.
    return ScriptedReply{200, json::dump(Json{{"environment", environment}, {"documents", documents}})};
}

// Pairs a signed-in client with a server that records requests. Tests script the answers through
// enqueue or responder, call fetch, then read back with askedIn what was sent.
class TestKsefStatusQuery : public ::testing::Test {
protected:
    void SetUp() override { test::signInClient(m_client); }

    KsefStatusMap fetch(const QString& company, const QStringList& asked)
    {
        return test::runTask(fetchKsefStatuses(m_client, company, asked));
    }
    // The request index counts from zero and must exist, so the tests assert the number of
    // received requests before they call this.
    QStringList askedIn(int request) const
    {
        QStringList out;
        const Json body = json::parse(m_server.received().at(request).body);
        for (const Json& id : body.at("invoiceIds"))
            out.append(json::qstr(id.get<std::string>()));
        return out;
    }

    // Declared before m_client because members are initialised in declaration order and the client
    // takes its base URL from the running server.
    ScriptedHttpServer m_server;
    BackendClient m_client{BackendSettings{m_server.baseUrl(), QStringLiteral("test-key")}};
};

TEST_F(TestKsefStatusQuery, AsksInBatchesOfAHundredOneAfterAnother)
{
    m_server.responder = [](const ReceivedRequest& request) { return acceptEvery(request); };
    QStringList asked = ids(250);
    // The list now has 251 entries, with doc-3 at index 3 and again at 120. If the repeat were
    // sent, the second batch would hold it at position 20 and the third would have 51 ids instead
    // of 50.
    asked.insert(120, QStringLiteral("doc-3"));
    const KsefStatusMap statuses = fetch(QStringLiteral("company-1"), asked);
    ASSERT_EQ(m_server.received().size(), 3);
    EXPECT_EQ(askedIn(0), ids(250).mid(0, 100));
    EXPECT_EQ(askedIn(1), ids(250).mid(100, 100)) << "an id asked twice goes once, in its first place";
    EXPECT_EQ(askedIn(2), ids(250).mid(200, 50));
    // The answers of all three batches end up in one map; doc-249, checked next, comes from the
    // last of them.
    EXPECT_EQ(statuses.size(), 250);
    EXPECT_EQ(statuses.value(QStringLiteral("doc-249")).at("state"), "accepted");
    const ReceivedRequest& first = m_server.received().first();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/functions/v1/ksef-production/companies/company-1/statuses");
    EXPECT_EQ(first.headers.value("authorization"), "Bearer access-token-123");
    EXPECT_EQ(first.headers.value("content-type"), "application/json");
    EXPECT_FALSE(first.headers.contains("apikey")) << "the e-invoicing function takes the bearer alone";
}

TEST_F(TestKsefStatusQuery, AnIdWithoutAnObjectIsNotSentAndObjectsOfOtherIdsAreIgnored)
{
    // Of four objects two carry the id a, one an id nobody asked for and one no id at all. The
    // asked id b has none.
    m_server.enqueue({200, R"({"environment":"PROD","documents":[
        {"invoiceId":"a","state":"processing","ksefNumber":""},
        {"invoiceId":"elsewhere","state":"accepted"},
        {"invoiceId":"a","state":"accepted","ksefNumber":"5260250995-20260315-0123456789AB-CD","refreshError":false},
        {"state":"rejected"}]})"});
    const KsefStatusMap statuses = fetch(QStringLiteral("company-1"), {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(statuses.size(), 2);
    // Comparing the whole object shows that nothing of the earlier one is mixed in and that fields
    // the query does not need, such as refreshError, pass through.
    EXPECT_EQ(statuses.value(QStringLiteral("a")), (Json{{"invoiceId", "a"},
                                                         {"state", "accepted"},
                                                         {"ksefNumber", "5260250995-20260315-0123456789AB-CD"},
                                                         {"refreshError", false}}))
        << "the later object wins and is kept whole";
    // This object is made up by the query: it holds the state alone, without an invoiceId.
    EXPECT_EQ(statuses.value(QStringLiteral("b")), (Json{{"state", "not_sent"}}));
}

TEST_F(TestKsefStatusQuery, TheCompanyIdIsOnePathSegment)
{
    m_server.responder = [](const ReceivedRequest& request) { return acceptEvery(request); };
    // Left unescaped, the slash would split the id into two segments, and in the next id the
    // question mark would start a query and the hash a fragment.
    fetch(QStringLiteral("a/b"), {QStringLiteral("x")});
    fetch(QStringLiteral("Łódź ?#"), {QStringLiteral("x")});
    ASSERT_EQ(m_server.received().size(), 2);
    EXPECT_EQ(m_server.received().at(0).target, "/functions/v1/ksef-production/companies/a%2Fb/statuses");
    // Letters outside ASCII are escaped byte by byte from their UTF-8 form: Ł is C5 81, so it
    // becomes %C5%81.
    EXPECT_EQ(m_server.received().at(1).target,
              "/functions/v1/ksef-production/companies/%C5%81%C3%B3d%C5%BA%20%3F%23/statuses");
}

TEST_F(TestKsefStatusQuery, AnyFailingBatchFailsTheWholeQuery)
{
    // A raw reply whose Location leads to the fixture's m_server, while each case below talks to a
    // server of its own.
    const QString redirect = QStringLiteral("HTTP/1.1 302 Found\r\nLocation: %1/elsewhere\r\nContent-Length: 0\r\n\r\n")
                                 .arg(m_server.baseUrl());
    // 250 ids: three batches. A batch that fails is the last one sent: the next waits for its answer.
    const struct {
        const char* name;
        // Counts batches from 1, so 3 means that two batches are accepted before the failing one.
        int failing;
        // Without a value the failing batch gets a complete list of accepted documents, but from
        // the TEST environment.
        std::optional<ScriptedReply> answer;
        // A 200 whose content cannot be used gives the text about an invalid answer; the statuses
        // 403, 201 and 302 give the one about statuses not fetched.
        const char* message;
    } cases[] = {
        {"a test environment in the last batch", 3, std::nullopt, "Nieprawidłowa odpowiedź statusów."},
        {"a test environment in the second", 2, std::nullopt, "Nieprawidłowa odpowiedź statusów."},
        {"no documents list", 2, ScriptedReply{200, R"({"environment":"PROD","documents":{}})"},
         "Nieprawidłowa odpowiedź statusów."},
        {"no object", 1, ScriptedReply{200, R"([])"}, "Nieprawidłowa odpowiedź statusów."},
        {"a refusal", 2, ScriptedReply{403, R"({"detail":"Brak dostępu."})"}, "Nie pobrano statusów KSeF."},
        {"created is no success", 3, ScriptedReply{201, R"({"environment":"PROD","documents":[]})"},
         "Nie pobrano statusów KSeF."},
        {"a redirect is not followed", 2, ScriptedReply{200, {}, {}, false, redirect.toLatin1()},
         "Nie pobrano statusów KSeF."},
    };
    for (const auto& [name, failing, answer, message] : cases) {
        // A new server and client for each case, so the received count starts from zero.
        ScriptedHttpServer server;
        BackendClient client(BackendSettings{server.baseUrl(), QStringLiteral("test-key")});
        test::signInClient(client);
        int batch = 0;
        // Structured bindings cannot be captured by a plain [&] before C++20, so both are copied
        // in by name. The batch counter stays a reference and keeps its value between requests.
        server.responder = [&, failing = failing, answer = answer](const ReceivedRequest& request) {
            if (++batch != failing)
                return acceptEvery(request);
            return answer ? *answer : acceptEvery(request, "TEST");
        };
        EXPECT_EQ(test::thrownMessage([&] { test::runTask(fetchKsefStatuses(client, QStringLiteral("c"), ids(250))); }),
                  QString::fromUtf8(message))
            << name;
        // With failing = 2 the server must see two requests of the three: nothing is sent after
        // the failure, and the first batch's statuses are not returned either.
        EXPECT_EQ(server.received().size(), failing) << name;
    }
}

TEST_F(TestKsefStatusQuery, BrokenAnswersFailWithTheirOwnErrors)
{
    // The environment and the list are in order here, so the failure comes from reading the
    // element 7.
    m_server.enqueue({200, R"({"environment":"PROD","documents":[7]})"});
    EXPECT_THROW(fetch(QStringLiteral("c"), {QStringLiteral("a")}), FormatError) << "an element that is no object";
    m_server.enqueue({200, "not json"});
    EXPECT_THROW(fetch(QStringLiteral("c"), {QStringLiteral("a")}), FormatError);

    // Needs its own client, since m_client points at a server that answers. A connection that
    // cannot be made must surface as NetworkError, not as one of the two refusal texts above.
    BackendClient unreachable(BackendSettings{test::closedPortUrl(), QStringLiteral("test-key")});
    test::signInClient(unreachable);
    EXPECT_THROW(test::runTask(fetchKsefStatuses(unreachable, QStringLiteral("c"), {QStringLiteral("a")})),
                 NetworkError);
}

TEST_F(TestKsefStatusQuery, NoIdsSendNothingButStillNeedASession)
{
    EXPECT_TRUE(fetch(QStringLiteral("c"), {}).isEmpty());
    EXPECT_TRUE(m_server.received().isEmpty());
    BackendClient signedOut(BackendSettings{m_server.baseUrl(), QStringLiteral("test-key")});
    // The empty list gives the same sign-in error as a list with one id, so the session has to be
    // checked before the shortcut for no ids.
    for (const QStringList& asked : {QStringList{}, QStringList{QStringLiteral("a")}}) {
        EXPECT_EQ(test::thrownMessage([&] { test::runTask(fetchKsefStatuses(signedOut, QStringLiteral("c"), asked)); }),
                  QStringLiteral("Zaloguj się ponownie."));
    }
    EXPECT_TRUE(m_server.received().isEmpty());
}

TEST(TestAnswerCharset, TheContentTypeNamesTheCharacterSet)
{
    const QByteArray utf8 = QStringLiteral("Łódź").toUtf8();
    // In Latin-1 the é is the single byte E9, which is not valid UTF-8 at the end of a text, so a
    // wrong choice of decoder cannot pass unnoticed.
    const QByteArray latin1 = QStringLiteral("Café").toLatin1();
    const struct {
        // JSON without a charset is read as UTF-8, while text/plain and a missing type fall back
        // to Latin-1: the seven UTF-8 bytes of Łódź then become seven characters. The charset name
        // may be quoted and in either case.
        const char* contentType;
        QByteArray body;
        QString text;
    } cases[] = {
        {"application/json", utf8, QStringLiteral("Łódź")},
        {"application/json; charset=utf-8", utf8, QStringLiteral("Łódź")},
        {"text/plain; charset=\"UTF-8\"", utf8, QStringLiteral("Łódź")},
        {"application/json; charset=ISO-8859-1", latin1, QStringLiteral("Café")},
        {"application/json; charset=windows-1250", latin1, QStringLiteral("Café")},
        {"text/plain", utf8, QString::fromLatin1(utf8)},
        {"", latin1, QStringLiteral("Café")},
        {"application/json; charset=us-ascii", QByteArray("plain"), QStringLiteral("plain")},
    };
    for (const auto& [contentType, body, text] : cases)
        EXPECT_EQ(decodeAnswerText(body, contentType), text) << contentType;
    // C5 starts a two-byte UTF-8 sequence that never ends. Bytes that do not fit the character set
    // are an error and are not replaced by a substitute character.
    EXPECT_THROW(decodeAnswerText(QByteArray("\xC5"), "application/json"), FormatError);
    EXPECT_THROW(decodeAnswerText(latin1, "application/json; charset=US-ASCII"), FormatError);
}

} // namespace
} // namespace tinctoria
