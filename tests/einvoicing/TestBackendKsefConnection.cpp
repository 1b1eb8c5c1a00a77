// The production connection against the local backend: the owner saves a token, checks it again and exchanges it;
// stale settings, missing input and a token of another NIP are refused with their codes; the token is stored only
// encrypted, so a dump of the database never holds it.

#include "KsefBackendTest.h"

#include <QProcess>

namespace tinctoria {
namespace test_backend_ksef_connection {

using test::runTask;

// Carries the same NIP as ksefSellerNip, so the server can match it to the test company. The last
// part is a distinctive repeated pattern that no other data in these tests has, so finding it in a
// database dump can mean nothing but this token.
const QString token = QStringLiteral("20261219-EC-0123456789-ABCDEF0123-45|nip-5260250995|"
                                     "c0ffee00c0ffee00c0ffee00c0ffee00");

// Drives the connection screen's state through its named actions: "settings" loads what the server
// holds, "connect" sends the token from m_tokenField together with the tick, and "check" logs in
// again with the saved token. The settings carry a revision, which has to be loaded before a
// connect and goes stale once another screen saves. Every screen made by connectionScreen shares
// the fixture's one token field, so a test fills it again before each attempt.
class TestBackendKsefConnection : public test::KsefBackendTest {
protected:
    // The whole test database as pg_dump writes it.
    static QByteArray databaseDump()
    {
        // The path has to be absolute and exist: canonicalFilePath gives an empty string for a
        // missing folder, and pg_dump takes a -h value starting with a slash as a socket
        // directory, not a host name.
        QString socketFolder = QFileInfo(server().clusterDir() + QStringLiteral("/run")).canonicalFilePath();
        QProcess dump;
        // With --no-password pg_dump fails at once where it would otherwise wait for a prompt
        // nobody answers. No format is given, so the output is plain SQL text that can be searched
        // for substrings.
        dump.start(QStringLiteral("/usr/lib/postgresql/15/bin/pg_dump"),
                   {QStringLiteral("-h"), socketFolder, QStringLiteral("-U"), QStringLiteral("postgres"),
                    QStringLiteral("--no-password"), server().databaseName()});
        // A dump that does not end within two minutes counts as failed, like a non-zero exit code.
        // ADD_FAILURE is used because an ASSERT cannot stand in a function that returns a value;
        // the caller gets an empty array and has to stop on it.
        if (!dump.waitForFinished(120000) || dump.exitCode() != 0) {
            ADD_FAILURE() << "pg_dump failed: " << dump.readAllStandardError().toStdString();
            return {};
        }
        return dump.readAllStandardOutput();
    }
};

TEST_F(TestBackendKsefConnection, TheOwnerSavesChecksAndExchangesTheToken)
{
    auto screen = connectionScreen(*m_device, m_companyId);
    runTask(screen->run(QStringLiteral("settings")));
    // Stops the test here on an error, before settings() is dereferenced below.
    ASSERT_FALSE(screen->errorText().has_value()) << screen->errorText()->toStdString();
    EXPECT_FALSE(screen->configured());
    EXPECT_EQ(screen->companyNip(), test::ksefSellerNip);
    EXPECT_TRUE(screen->ready());
    EXPECT_EQ(screen->settings()->at("environment"), "PROD");
    EXPECT_EQ(screen->settings()->at("sendingEnabled"), false);

    m_tokenField.value = token;
    screen->setConfirmed(true);
    runTask(screen->run(QStringLiteral("connect")));
    ASSERT_FALSE(screen->errorText().has_value()) << screen->errorText()->toStdString();
    EXPECT_TRUE(screen->configured());
    // A successful connect empties the field, so the clear token does not linger on the screen.
    EXPECT_TRUE(m_tokenField.value.isEmpty());
    EXPECT_TRUE(screen->lastLogin().has_value());
    EXPECT_EQ(screen->permissionsText(),
              QStringLiteral("Uprawnienia zgłoszone przez KSeF  odczyt faktur, wystawianie faktur"));
    // A copy, not a reference, since later actions may replace the settings it is compared with.
    const Json revision = screen->settings()->at("revision");

    runTask(screen->run(QStringLiteral("check")));
    EXPECT_EQ(screen->message(), QStringLiteral("Ponowne logowanie zapisanym tokenem powiodło się."));
    EXPECT_EQ(screen->settings()->at("revision"), revision) << "a check changes nothing saved";

    // This token has no nip part and is still accepted; a NIP is compared where the token names
    // one, as the refusal of another company's token shows in the next test.
    m_tokenField.value = QStringLiteral("drugi-token-bez-nip");
    screen->setConfirmed(true);
    runTask(screen->run(QStringLiteral("connect")));
    EXPECT_EQ(screen->message(), QStringLiteral("Połączenie potwierdzone. Token zapisano bezpiecznie na serwerze."));
    EXPECT_NE(screen->settings()->at("revision"), revision) << "an exchanged token is a new revision";
    // Both sides hold one connection.
    EXPECT_EQ(server()
                  .sql(QStringLiteral("select count(*)::int as n from ksef.connections where company_id = $1::uuid"),
                       {utf8(m_companyId)})
                  .at(0)
                  .at("n"),
              1);
}

TEST_F(TestBackendKsefConnection, StaleSettingsMissingInputAndAnotherNipAreRefusedWithTheirCodes)
{
    auto screen = connectionScreen(*m_device, m_companyId);
    runTask(screen->run(QStringLiteral("settings")));
    // First neither token nor tick is given, then the token alone; both must end in the same
    // message.
    runTask(screen->run(QStringLiteral("connect")));
    EXPECT_EQ(screen->errorText(),
              QStringLiteral("Wklej pełny token produkcyjny i zaznacz potwierdzenie zgodności firmy."))
        << "no token and no tick";
    m_tokenField.value = token;
    runTask(screen->run(QStringLiteral("connect")));
    EXPECT_EQ(screen->errorText(),
              QStringLiteral("Wklej pełny token produkcyjny i zaznacz potwierdzenie zgodności firmy."))
        << "a token without the tick";

    // Another device saves a token meanwhile: this screen's revision is stale.
    auto other = connectionScreen(*m_device, m_companyId);
    // Both screens have now loaded the state before any token was saved. The other one's connect
    // moves the revision on, while the first still holds the old one.
    runTask(other->run(QStringLiteral("settings")));
    m_tokenField.value = token;
    other->setConfirmed(true);
    runTask(other->run(QStringLiteral("connect")));
    ASSERT_TRUE(other->configured());
    // The other screen's successful connect cleared the shared field. Without filling it again the
    // refusal would be for a missing token, not for the stale revision.
    m_tokenField.value = token;
    screen->setConfirmed(true);
    runTask(screen->run(QStringLiteral("connect")));
    EXPECT_EQ(screen->errorText(),
              QStringLiteral("Ustawienia zmieniły się na innym urządzeniu. Odśwież je przed kolejną próbą."));

    // Loads the current revision, so that the next refusal can come from the token's NIP,
    // 7010014221 against the company's 5260250995, and not from staleness.
    runTask(screen->run(QStringLiteral("settings")));
    m_tokenField.value = QStringLiteral("20261219-EC-0123456789-ABCDEF0123-45|nip-7010014221|deadbeef");
    screen->setConfirmed(true);
    runTask(screen->run(QStringLiteral("connect")));
    EXPECT_EQ(screen->errorText(), QStringLiteral("Sprawdź NIP w ustawieniach lakierni. Musi być zgodny z firmą, dla "
                                                  "której wygenerowano token."));
}

TEST_F(TestBackendKsefConnection, ASavedTokenOfAnotherNipIsReportedAsNotMatching)
{
    // The token is saved while the NIPs still agree; the update that follows goes straight to the
    // database, past the check made on connecting.
    connect();
    // The workshop's NIP changes after the token was saved.
    server().sql(QStringLiteral("update companies set tax_id = '7010014221' where id = $1::uuid"), {utf8(m_companyId)});
    auto screen = connectionScreen(*m_device, m_companyId);
    runTask(screen->run(QStringLiteral("settings")));
    EXPECT_TRUE(screen->identityMismatch());
    EXPECT_FALSE(screen->ready());
}

TEST_F(TestBackendKsefConnection, AnotherCompanyAndAWorkerAreRefusedAsNotTheOwner)
{
    // A member of this very company, so the refusal is due to the role and not to missing
    // membership.
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& workersDevice = keep(makeStore());
    signIn(workersDevice, worker);
    auto workers = connectionScreen(workersDevice, m_companyId);
    runTask(workers->run(QStringLiteral("settings")));
    EXPECT_EQ(workers->errorText(), QStringLiteral("Połączeniem KSeF może zarządzać właściciel lakierni."));

    const Person stranger = createPerson(QStringLiteral("stranger"));
    // Makes the stranger an owner, though of another company: owning some company must not open
    // this one.
    createCompany(stranger, QStringLiteral("Inna Lakiernia"));
    AppStore& strangersDevice = keep(makeStore());
    signIn(strangersDevice, stranger);
    auto strangers = connectionScreen(strangersDevice, m_companyId);
    runTask(strangers->run(QStringLiteral("settings")));
    EXPECT_EQ(strangers->errorText(), QStringLiteral("Połączeniem KSeF może zarządzać właściciel lakierni."));
}

TEST_F(TestBackendKsefConnection, NoClearTokenIsInADumpOfTheDatabase)
{
    connect(token);
    const QByteArray dump = databaseDump();
    // Guards the two negative checks below, which an empty or partial dump would pass without
    // proving anything.
    ASSERT_TRUE(dump.contains("ksef.connections")) << "the dump holds the connections table";
    EXPECT_FALSE(dump.contains(token.toUtf8()));
    // Sixteen characters of the secret part are enough to notice it if it were stored apart from
    // the rest of the token.
    EXPECT_FALSE(dump.contains("c0ffee00c0ffee00")) << "not even the token's secret part";
    // What is stored is the token under the server's key: logging in again with it works.
    auto screen = connectionScreen(*m_device, m_companyId);
    runTask(screen->run(QStringLiteral("settings")));
    runTask(screen->run(QStringLiteral("check")));
    EXPECT_EQ(screen->message(), QStringLiteral("Ponowne logowanie zapisanym tokenem powiodło się."));
}

} // namespace test_backend_ksef_connection
} // namespace tinctoria
