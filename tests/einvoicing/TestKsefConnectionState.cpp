// The connection screen's state against a scripted "ksef-connect": the bodies it sends, the token field emptied by
// every action that gets past the session and address checks, the answers it takes and the codes it explains.

#include "KsefScriptedServer.h"

#include "support/TestSupport.h"

#include "base/Json.h"
#include "einvoicing/KsefConnectError.h"
#include "einvoicing/KsefConnectionState.h"
#include "einvoicing/KsefTokenField.h"

namespace tinctoria {
namespace test_ksef_connection_state {

using test::runTask;
using test::ScriptedReply;

// Stands in for the screen's token input. A test types by setting value, and since clear() empties
// the same string that text() returns, it can read afterwards whether the state wiped the token.
class TokenField : public KsefTokenField {
public:
    QString text() const override { return value; }
    void clear() override { value.clear(); }
    QString value;
};

// A complete answer that passes the checks: PROD, sending off, a ten-digit NIP and a matching
// identity. The NIP and revision 7 come back in the bodies of later actions, so changing them here
// changes those expectations too.
const QByteArray settingsAnswer = R"({"environment":"PROD","sendingEnabled":false,"configured":true,)"
                                  R"("companyNip":"5260250995","revision":7,"checkedAt":"2026-12-18T09:05:00Z",)"
                                  R"("permissions":["InvoiceRead","InvoiceWrite"],"identityMatches":true})";

class TestKsefConnectionState : public ::testing::Test {
protected:
    // An empty address stands for the scripted server's own connect address. The state is given a
    // pointer to m_field, which is a fixture member and so outlives the screens that the tests
    // hold in local variables.
    std::unique_ptr<KsefConnectionState> screen(QString address = {})
    {
        auto state = std::make_unique<KsefConnectionState>(
            *m_ksef.backend, QStringLiteral("c1"), QStringLiteral("Lakiernia"),
            address.isEmpty() ? m_ksef.connectAddress() : address, m_ksef.sessions());
        state->setTokenField(&m_field);
        return state;
    }

    // A screen that has read the settings above.
    std::unique_ptr<KsefConnectionState> loaded()
    {
        auto state = screen();
        // The answer is queued before the run, because the request is made and answered inside
        // runTask().
        answer(200, settingsAnswer);
        runTask(state->run(QStringLiteral("settings")));
        return state;
    }

    void answer(int status, const QByteArray& body) { m_ksef.server.enqueue(ScriptedReply{status, body}); }
    // Needs at least one request received, as back() on an empty list is undefined. Tests dump the
    // parsed body again, so spacing does not matter to them but the order of the members does.
    Json lastBody() const { return json::parse(m_ksef.server.received().back().body); }

    test::KsefScriptedServer m_ksef;
    TokenField m_field;
};

TEST_F(TestKsefConnectionState, SettingsAsksForTheCompanyOnlyAndEmptiesTheField)
{
    // "settings" has no use for the token, yet the pasted text must be gone afterwards. Starting
    // with a filled field is what gives the later isEmpty() check its meaning.
    m_field.value = QStringLiteral("wklejony-token");
    auto state = screen();
    answer(200, settingsAnswer);
    runTask(state->run(QStringLiteral("settings")));
    const test::ReceivedRequest& request = m_ksef.server.received().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/functions/v1/ksef-connect");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer access-token-1");
    EXPECT_FALSE(request.headers.contains("apikey"));
    // Compared as raw bytes, so a NIP, revision or token slipping into this request would fail the
    // test.
    EXPECT_EQ(request.body, R"({"company":"c1","action":"settings"})");
    EXPECT_TRUE(m_field.value.isEmpty());
    EXPECT_TRUE(state->configured());
    EXPECT_TRUE(state->ready());
    EXPECT_EQ(state->companyNip(), QStringLiteral("5260250995"));
    EXPECT_FALSE(state->message().has_value());
    // The names follow the order of the permissions in the answer, and the two spaces after "KSeF"
    // belong to the expected text.
    EXPECT_EQ(state->permissionsText(),
              QStringLiteral("Uprawnienia zgłoszone przez KSeF  odczyt faktur, wystawianie faktur"));
}

TEST_F(TestKsefConnectionState, ConnectSendsTheTrimmedTokenWithTheSettingsItRead)
{
    auto state = loaded();
    state->setConfirmed(true);
    // The spaces around the token must be missing from the body below, while the NIP and revision
    // 7 in it come from the settings that loaded() read.
    m_field.value = QStringLiteral("  token-produkcyjny  ");
    answer(200, settingsAnswer);
    runTask(state->run(QStringLiteral("connect")));
    EXPECT_EQ(json::dump(lastBody()),
              QByteArray(R"({"company":"c1","action":"connect","nip":"5260250995","revision":7,)"
                         R"("token":"token-produkcyjny","confirmed":true})"));
    EXPECT_TRUE(m_field.value.isEmpty());
    EXPECT_EQ(state->message(), QStringLiteral("Połączenie potwierdzone. Token zapisano bezpiecznie na serwerze."));
    EXPECT_FALSE(state->confirmed()) << "unticked after every success";

    answer(200, settingsAnswer);
    // "check" logs in with the token already stored on the server, so its body has the NIP and
    // revision but neither a token nor a confirmed member.
    runTask(state->run(QStringLiteral("check")));
    EXPECT_EQ(json::dump(lastBody()),
              QByteArray(R"({"company":"c1","action":"check","nip":"5260250995","revision":7})"));
    EXPECT_EQ(state->message(), QStringLiteral("Ponowne logowanie zapisanym tokenem powiodło się."));
}

TEST_F(TestKsefConnectionState, WithoutSettingsTheNipAndRevisionGoAsNull)
{
    // This screen has read no settings, so there is no NIP or revision to send. Both members must
    // still be present as JSON null, and the missing tick goes out as false instead of holding the
    // request back.
    auto state = screen();
    m_field.value = QStringLiteral("token");
    answer(200, settingsAnswer);
    runTask(state->run(QStringLiteral("connect")));
    EXPECT_EQ(json::dump(lastBody()), QByteArray(R"({"company":"c1","action":"connect","nip":null,"revision":null,)"
                                                 R"("token":"token","confirmed":false})"));
}

TEST_F(TestKsefConnectionState, AFailedConnectEmptiesTheFieldButAMissingSessionDoesNot)
{
    // The test walks through the order of the checks: session first, then address, and only after
    // both is the field emptied. A refusal by either check leaves the token for another try, while
    // a refusal by the server does not.
    auto state = loaded();
    m_field.value = QStringLiteral("token");
    // The answer's code alone picks the text. The detail beside it must not reach the screen.
    answer(409, R"({"code":"nip_mismatch","detail":"ignored"})");
    runTask(state->run(QStringLiteral("connect")));
    EXPECT_TRUE(m_field.value.isEmpty());
    EXPECT_EQ(
        state->errorText(),
        QStringLiteral("Sprawdź NIP w ustawieniach lakierni. Musi być zgodny z firmą, dla której wygenerowano token."));

    // The failed connect emptied the field, so it is filled again before the session is taken
    // away.
    m_field.value = QStringLiteral("token");
    m_ksef.session.reset();
    // Counted before the run, so that an equal count afterwards proves no request left.
    const qsizetype sent = m_ksef.server.received().size();
    runTask(state->run(QStringLiteral("connect")));
    EXPECT_EQ(m_field.value, QStringLiteral("token"));
    EXPECT_EQ(m_ksef.server.received().size(), sent);
    EXPECT_EQ(state->errorText(), QStringLiteral("Sesja wygasła. Zaloguj się ponownie do Tinctoria."));

    // The session is restored so that only the address, with its query part, can be the reason for
    // the refusal. The field still holds the token from the step before.
    m_ksef.session = KsefSession{QStringLiteral("user-1"), QStringLiteral("access-token-1")};
    auto elsewhere = screen(m_ksef.server.baseUrl() + QStringLiteral("/functions/v1/ksef-connect?x=1"));
    runTask(elsewhere->run(QStringLiteral("connect")));
    EXPECT_EQ(m_field.value, QStringLiteral("token")) << "an address refused before sending keeps the field";
    EXPECT_EQ(elsewhere->errorText(),
              QStringLiteral(
                  "Nie udało się potwierdzić połączenia. Sprawdź internet, odśwież ustawienia i spróbuj ponownie."));
}

// One refused answer and the text it must lead to. The name only labels a failing row, and error
// is UTF-8 because the texts hold Polish letters.
struct Outcome {
    const char* name;
    int status;
    QByteArray body;
    const char* error;
};

TEST_F(TestKsefConnectionState, AnswersThatAreNoProductionSettingsFailAndKeepTheOldSettings)
{
    const char* general =
        "Nie udało się potwierdzić połączenia. Sprawdź internet, odśwież ustawienia i spróbuj ponownie.";
    // The refused 200 answers with a NIP carry 1111111111, so settings taken over by mistake would
    // show up as a changed companyNip(). "sendingAsText" holds the text "false", which must not
    // pass for the boolean. A numeric code is not matched as text, and a code wrapped in a list is
    // not looked for, so both get the general text.
    const Outcome cases[] = {
        {"rateLimited", 429, R"({"code":"ksef_http_429"})",
         "Odczekaj co najmniej minutę przed kolejną próbą. KSeF może wymagać dłuższej przerwy."},
        {"unknownCode", 400, R"({"code":"unknown"})", general},
        {"codeNotText", 400, R"({"code":401})", general},
        {"rejected", 401, R"({"code":"ksef_http_401"})",
         "KSeF odrzucił logowanie. Sprawdź środowisko produkcyjne, NIP, ważność i uprawnienia tokena."},
        {"sendingAsText", 200,
         R"({"environment":"PROD","sendingEnabled":"false","configured":false,"companyNip":"1111111111"})", general},
        {"sendingOn", 200, R"({"environment":"PROD","sendingEnabled":true,"companyNip":"1111111111"})", general},
        {"testEnvironment", 200, R"({"environment":"TEST","sendingEnabled":false,"companyNip":"1111111111"})", general},
        {"notJson", 500, "<html>", general},
        {"codeInA200List", 200, R"([{"code":"owner_required"}])", general},
    };
    for (const Outcome& outcome : cases) {
        // A fresh screen for each row keeps an error or settings of one row from hiding a fault in
        // the next.
        auto state = loaded();
        answer(outcome.status, outcome.body);
        runTask(state->run(QStringLiteral("settings")));
        EXPECT_EQ(state->errorText(), QString::fromUtf8(outcome.error)) << outcome.name;
        EXPECT_EQ(state->companyNip(), QStringLiteral("5260250995")) << outcome.name;
        // A failure must release the screen as a success does, or the user could not try again.
        EXPECT_FALSE(state->busy()) << outcome.name;
    }
}

TEST_F(TestKsefConnectionState, AnAnswerForAnotherUserIsTheSessionMessage)
{
    auto state = screen();
    // The session changes after the request has gone out but before its answer is back. The answer
    // itself is valid, so only the changed user can be the reason for dropping it.
    m_ksef.server.responder = [this](const test::ReceivedRequest&) {
        m_ksef.session = KsefSession{QStringLiteral("user-2"), QStringLiteral("access-token-2")};
        return ScriptedReply{200, settingsAnswer};
    };
    runTask(state->run(QStringLiteral("settings")));
    EXPECT_EQ(state->errorText(), QStringLiteral("Sesja wygasła. Zaloguj się ponownie do Tinctoria."));
    EXPECT_FALSE(state->settings().has_value());
}

TEST_F(TestKsefConnectionState, PermissionsAndIdentityReadAsTheScreenShowsThem)
{
    // The varying members are kept as raw JSON text and pasted into an otherwise fixed answer,
    // which lets a row leave a member out altogether.
    struct Case {
        const char* name;
        const char* members;
        const char* permissions;
        bool ready;
        bool mismatch;
    };
    // An empty permission list and a missing one read differently: the first says there are no
    // invoice permissions, the second that the list is unconfirmed. A missing identityMatches
    // gives neither ready() nor identityMismatch(); only an explicit false counts as a mismatch.
    const Case cases[] = {
        {"twoOthers", R"("permissions":["InvoiceWrite","CredentialsManage"],"identityMatches":true)",
         "Uprawnienia zgłoszone przez KSeF  wystawianie faktur, wystawianie faktur", true, false},
        {"empty", R"("permissions":[],"identityMatches":true)",
         "Uprawnienia zgłoszone przez KSeF  brak uprawnień do faktur na zwróconej liście", true, false},
        {"absent", R"("identityMatches":true)",
         "KSeF potwierdził logowanie. Lista uprawnień pozostaje niepotwierdzona.", true, false},
        {"identityUnknown", R"("permissions":["InvoiceRead"])", "Uprawnienia zgłoszone przez KSeF  odczyt faktur",
         false, false},
        {"otherNip", R"("permissions":["InvoiceRead"],"identityMatches":false)",
         "Uprawnienia zgłoszone przez KSeF  odczyt faktur", false, true},
    };
    for (const Case& c : cases) {
        auto state = screen();
        answer(200, QByteArray(R"({"environment":"PROD","sendingEnabled":false,"configured":true,)"
                               R"("companyNip":"5260250995","revision":1,"checkedAt":"2026-12-18T09:05:00Z",)")
                        + c.members + "}");
        runTask(state->run(QStringLiteral("settings")));
        EXPECT_EQ(state->permissionsText(), QString::fromUtf8(c.permissions)) << c.name;
        EXPECT_EQ(state->ready(), c.ready) << c.name;
        EXPECT_EQ(state->identityMismatch(), c.mismatch) << c.name;
        ASSERT_TRUE(state->lastLogin().has_value()) << c.name;
        // The login time comes from checkedAt. Comparing in UTC keeps the result independent of
        // the time zone of the machine.
        EXPECT_EQ(state->lastLogin()->toUTC(), QDateTime(QDate(2026, 12, 18), QTime(9, 5), Qt::UTC)) << c.name;
    }
}

TEST_F(TestKsefConnectionState, ANipOfOtherThanTenDigitsIsNotReady)
{
    auto state = screen();
    // 526025099 has nine digits. The identity is reported as matching, so it is not what holds
    // ready() back, and without checkedAt there is no login time to show.
    answer(200, R"({"environment":"PROD","sendingEnabled":false,"configured":false,"companyNip":"526025099",)"
                R"("identityMatches":true})");
    runTask(state->run(QStringLiteral("settings")));
    EXPECT_FALSE(state->ready());
    EXPECT_TRUE(state->lastLoginText().isEmpty());
}

TEST(TestKsefConnectErrorText, CodesAreComparedAsExactTexts)
{
    EXPECT_EQ(ksefConnectErrorText(QStringLiteral("owner_required")),
              QStringLiteral("Połączeniem KSeF może zarządzać właściciel lakierni."));
    // Two codes may share one text, here the advice to wait before another try.
    EXPECT_EQ(ksefConnectErrorText(QStringLiteral("retry_later")),
              ksefConnectErrorText(QStringLiteral("ksef_http_429")));
    // A code in other letter case or one without a text of its own falls back to the general text,
    // the same as for no code at all.
    EXPECT_EQ(ksefConnectErrorText(QStringLiteral("OWNER_REQUIRED")), ksefConnectErrorText(std::nullopt));
    EXPECT_EQ(ksefConnectErrorText(QStringLiteral("connection_unavailable")), ksefConnectErrorText(std::nullopt));
}

} // namespace test_ksef_connection_state
} // namespace tinctoria
