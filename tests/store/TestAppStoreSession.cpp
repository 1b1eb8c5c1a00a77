// The saved session, sign-out's reset and the checks the ways in make before anything is sent. The backend is
// unreachable here: a result that needed it would be a connection message instead.

#include "support/MemorySecureStore.h"
#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "backend/RealtimeChannel.h"
#include "backend/RealtimeClient.h"
#include "root/BuildAppStore.h"

#include <QFile>
#include <QSignalSpy>

namespace tinctoria::test {
namespace {

// The parts of a JSON Web Token use the URL alphabet of Base64 without the trailing "=" padding;
// standard Base64 could put "+", "/" or "=" into the token.
QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A session the client takes without asking the server: its token expires in the far future.
QString savedSession(const QString& issuer, const Json& userMetadata = Json::object())
{
    // The issuer claim is what ties a token to a backend. The tests vary it to make a session
    // belong to this backend or to a foreign one.
    Json payload = Json::object();
    payload["sub"] = "user-1";
    payload["iss"] = json::utf8(issuer);
    // Header, payload and signature are joined by dots. The signature is fixed text and not
    // computed, so the token suits only code that reads the claims without verifying them.
    const QString token = base64Url(R"({"alg":"HS256"})") + QLatin1Char('.')
                          + base64Url(QByteArray::fromStdString(payload.dump())) + QStringLiteral(".sig");
    Json session = Json::object();
    session["access_token"] = json::utf8(token);
    session["token_type"] = "bearer";
    session["expires_in"] = 3600;
    // This absolute time is what puts the expiry far ahead; expires_in alone would mean one hour.
    session["expires_at"] = 4102444800LL;
    session["refresh_token"] = "refresh-token-456";
    session["user"] = Json{{"id", "user-1"}, {"email", "owner@example.com"}, {"user_metadata", userMetadata}};
    return QString::fromStdString(session.dump());
}

// Must match the address of the fixture's backend followed by the auth path. If the two drift
// apart, the sessions meant to be accepted are treated as foreign and deleted.
const QString ownIssuer = QStringLiteral("http://127.0.0.1:9/auth/v1");

// Adds an in-memory secure store to the store fixture. The test holds it too, so it can plant
// entries, switch on failures and count calls, and a second store can be started on the same
// contents.
class TestAppStoreSession : public AppStoreFixture {
protected:
    // The base set-up runs first so that the store is ready before the secure store is handed to
    // it.
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        m_store->setSecureStore(m_secure);
    }

    // Plays an application restart: a new store object over the same secure storage. Settings made
    // on the earlier object, such as the legacy project, are not carried over and must be set
    // again. Local data is not loaded here either.
    std::unique_ptr<AppStore> restartedStore() const
    {
        auto store = makeStore();
        store->setSecureStore(m_secure);
        return store;
    }

    // Asked from the store at each call because the answer changes with setLegacyProjectRef. A
    // test that sets the legacy project must do so before it uses this key.
    QString key() const { return m_store->sessionStorageKey(); }
    // The old session file is expected in the same directory as the data file.
    QString legacyFile() const { return QFileInfo(m_path).absoluteDir().filePath(QStringLiteral("session.json")); }

    std::shared_ptr<MemorySecureStore> m_secure = std::make_shared<MemorySecureStore>();
};

TEST_F(TestAppStoreSession, KeyFollowsTheBackendsProject)
{
    EXPECT_EQ(key(), QStringLiteral("tinctoria_desk_supabase_session_v1_127"));
    m_store->setLegacyProjectRef(QStringLiteral("127"));
    EXPECT_EQ(key(), QStringLiteral("tinctoria_desk_supabase_session_v1"));
}

TEST_F(TestAppStoreSession, SessionOfThisBackendComesBack)
{
    m_secure->values.insert(key(), savedSession(ownIssuer));
    runTask(m_store->restoreSession());
    EXPECT_TRUE(m_store->hasSession());
    // savedSession builds the same text for the same arguments, so the whole entry can be compared
    // and a re-serialised session with other contents would show up.
    EXPECT_EQ(m_secure->values.value(key()), savedSession(ownIssuer)) << "an unchanged session is not rewritten";
}

TEST_F(TestAppStoreSession, SessionOfAnotherBackendIsDeleted)
{
    // The token differs from an accepted one in its issuer alone, so the issuer must be what gets
    // the session rejected.
    m_secure->values.insert(key(), savedSession(QStringLiteral("https://elsewhere.supabase.co/auth/v1")));
    runTask(m_store->restoreSession());
    EXPECT_FALSE(m_store->hasSession());
    EXPECT_FALSE(m_secure->values.contains(key()));
}

TEST_F(TestAppStoreSession, UnusableSessionIsDeleted)
{
    // The right issuer, but no refresh token: the client cannot take it.
    Json broken = json::parse(savedSession(ownIssuer).toUtf8());
    broken.erase("refresh_token");
    m_secure->values.insert(key(), QString::fromStdString(broken.dump()));
    runTask(m_store->restoreSession());
    EXPECT_FALSE(m_store->hasSession());
    EXPECT_FALSE(m_secure->values.contains(key()));
}

TEST_F(TestAppStoreSession, UnreadableStorageStartsSignedOut)
{
    m_secure->values.insert(key(), savedSession(ownIssuer));
    // The entry is present and valid, but reading it fails. restoreSession must end normally,
    // without a session, and remove the entry it could not read.
    m_secure->failReads = true;
    runTask(m_store->restoreSession());
    EXPECT_FALSE(m_store->hasSession());
    EXPECT_FALSE(m_secure->values.contains(key()));
}

TEST_F(TestAppStoreSession, KeyringRefusingReadAndDeletionStillStartsSignedOut)
{
    // A keyring that denies access: neither the read nor the deletion of the failure path goes through.
    m_secure->values.insert(key(), savedSession(ownIssuer));
    m_secure->failReads = true;
    m_secure->failRemovals = true;
    writeData(Json{{"rememberLogin", true}, {"savedLoginEmail", "owner@example.com"}});
    std::unique_ptr<AppStore> started;
    // Runs the complete start-up instead of restoreSession alone, since an exception escaping from
    // either refused call would keep the application from starting. The pointer is declared
    // outside because the macro's statement has a scope of its own.
    EXPECT_NO_THROW(
        started = runTask(buildAppStore(
            m_secure, BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("test-key")}, m_path)));
    ASSERT_NE(started, nullptr);
    EXPECT_FALSE(started->hasSession());
    EXPECT_EQ(started->data().savedLoginEmail, QStringLiteral("owner@example.com")) << "the data file was loaded";
    // The counter includes refused attempts: deletion was tried once and not repeated.
    EXPECT_EQ(m_secure->removals, 1);
    started->dispose();
}

TEST_F(TestAppStoreSession, PasswordSignInIsBusyFromThePressOn)
{
    // A QCoro task begins to run when it is called and returns at its first real suspension. The
    // busy flag can therefore be checked here, before runTask drives the rest.
    QCoro::Task<std::optional<QString>> signIn =
        m_store->signInWithPassword(QStringLiteral(" owner@example.com "), QStringLiteral("secret-pw"), true);
    // Before the remembered choice has been saved, a second press already finds the store busy.
    EXPECT_TRUE(m_store->actionBusy());
    // The task can only be moved, not copied. An unreachable backend comes back as a message in
    // the result and not as an exception.
    EXPECT_NE(runTask(std::move(signIn)), std::nullopt) << "the backend cannot be reached here";
    EXPECT_FALSE(m_store->actionBusy());
    // The address was typed with spaces around it and is remembered without them.
    EXPECT_EQ(m_store->data().savedLoginEmail, QStringLiteral("owner@example.com"));
    EXPECT_TRUE(readFile(m_path).contains("owner@example.com")) << "the choice is saved even though the sign-in failed";
}

TEST_F(TestAppStoreSession, LegacySessionFileMovesIntoSecureStorageOnce)
{
    m_store->setLegacyProjectRef(QStringLiteral("127"));
    // The legacy project is set before this, because otherwise the store would not look at the
    // file at all. Restoring must then leave one copy: the entry under the key without an ending,
    // with the file gone.
    writeFile(legacyFile(), savedSession(ownIssuer).toUtf8());
    runTask(m_store->restoreSession());
    EXPECT_TRUE(m_store->hasSession());
    EXPECT_FALSE(QFile::exists(legacyFile()));
    EXPECT_EQ(m_secure->values.value(QStringLiteral("tinctoria_desk_supabase_session_v1")), savedSession(ownIssuer));

    // The next start finds it in secure storage; there is no file to move any more.
    auto next = restartedStore();
    next->setLegacyProjectRef(QStringLiteral("127"));
    // The count is taken after the move, so the comparison below shows that the second start reads
    // the entry without writing it again.
    const int writesBefore = m_secure->writes;
    runTask(next->restoreSession());
    EXPECT_TRUE(next->hasSession());
    EXPECT_EQ(m_secure->writes, writesBefore);
}

TEST_F(TestAppStoreSession, LegacyFileOfAnotherBackendIsDeletedWithTheEntry)
{
    m_store->setLegacyProjectRef(QStringLiteral("127"));
    writeFile(legacyFile(), savedSession(QStringLiteral("https://elsewhere.supabase.co/auth/v1")).toUtf8());
    runTask(m_store->restoreSession());
    EXPECT_FALSE(m_store->hasSession());
    EXPECT_FALSE(QFile::exists(legacyFile()));
    // The whole storage is checked, not just one key, so a foreign session cannot survive under
    // either form of the key.
    EXPECT_TRUE(m_secure->values.isEmpty());
}

TEST_F(TestAppStoreSession, OtherProjectsNeverLookAtALegacyFile)
{
    // No legacy project is set here. The file holds a session that would otherwise be accepted, so
    // ignoring it is due to the project and not to its contents.
    writeFile(legacyFile(), savedSession(ownIssuer).toUtf8());
    runTask(m_store->restoreSession());
    EXPECT_FALSE(m_store->hasSession());
    EXPECT_TRUE(QFile::exists(legacyFile()));
    EXPECT_EQ(m_secure->writes, 0);
    // One read means the store asked for its own key and did not go on to try another.
    EXPECT_EQ(m_secure->reads, 1);
}

TEST_F(TestAppStoreSession, AuthEventsWriteOrDeleteTheSessionAsRememberSays)
{
    // Listening has to start before the sign-in, or the event would find no receiver. The write
    // follows from the event, so pending events must be processed before the storage is inspected.
    m_store->listenToAuthChanges();
    signIn(*m_store);
    processPendingEvents();
    ASSERT_TRUE(m_secure->values.contains(key())) << "remember is on by default";
    const Json stored = json::parse(m_secure->values.value(key()).toUtf8());
    EXPECT_EQ(stored.at("access_token"), "access-token-123");

    runTask(m_store->resetAfterSignOut());
    Json data = readData();
    // The choice is changed in the data file between two stores, as if it had been made in an
    // earlier run. The new store must load that file before it listens; until then it would use
    // the default, which is to remember.
    data["rememberLogin"] = false;
    writeData(data);
    auto forgetful = restartedStore();
    runTask(forgetful->loadLocalData());
    forgetful->listenToAuthChanges();
    signIn(*forgetful, QStringLiteral("another-token"));
    processPendingEvents();
    EXPECT_FALSE(m_secure->values.contains(key())) << "remember off: deleted at every event";
    forgetful->dispose();
}

TEST_F(TestAppStoreSession, SessionNeverReachesTheDataFile)
{
    m_store->listenToAuthChanges();
    signIn(*m_store);
    processPendingEvents();
    // Saves while a session exists, the moment at which a token could slip into the file. The raw
    // bytes are searched, so a token under whatever name would be found.
    runTask(m_store->saveLocalData());
    EXPECT_FALSE(readFile(m_path).contains("access-token-123"));
    EXPECT_FALSE(readFile(m_path).contains("refresh-token-456"));
}

TEST_F(TestAppStoreSession, ResetAfterSignOutKeepsOnlyTheDevicesChoices)
{
    // The values are chosen to differ from what the reset must produce, for example 0.4 against
    // 0.25 for powderKgPerM2 and "owner" against "worker" for the role. A field the reset
    // overlooked would therefore show.
    Json data = Json::object();
    data["companyId"] = "company-1";
    data["companyName"] = "Lakiernia";
    data["memberRole"] = "owner";
    data["memberUserId"] = "user-1";
    data["memberDisplayName"] = "Jan";
    data["canViewStatistics"] = true;
    data["canManageCustomers"] = false;
    data["powderKgPerM2"] = 0.4;
    data["savedLoginEmail"] = "owner@example.com";
    data["rememberLogin"] = false;
    data["pendingTermsAcceptance"] = true;
    data["notificationsEnabled"] = false;
    data["legalAcceptedTermsVersion"] = "1.5-2026-11-15";
    data["productUpdatesConsent"] = true;
    data["sentNotificationKeys"] = Json::array({"a", "b"});
    data["statisticsByCompany"] = Json{{"company-1", Json{{"hidden", Json::array({"orders"})}}}};
    data["customers"] = Json::array({Json{{"id", "c1"}, {"name", "Klient"}}});
    data["pendingOperations"] = Json::array({Json{{"id", "op-1"},
                                                  {"type", "upsert"},
                                                  {"payload", Json{{"table", "customers"}, {"data", Json::object()}}},
                                                  {"createdAt", "2026-01-01T10:00:00.000Z"}}});
    writeData(data);
    runTask(m_store->loadLocalData());
    // Without these two checks a failed load would go unnoticed: the fields would already hold
    // their defaults and the reset would appear to work.
    ASSERT_EQ(m_store->data().companyId, QStringLiteral("company-1"));
    ASSERT_EQ(m_store->data().pendingOperations.size(), 1);

    runTask(m_store->resetAfterSignOut());

    const WorkshopData& after = m_store->data();
    // Serves as the reference for the preference objects, so the test need not repeat their
    // default contents.
    const WorkshopData fresh;
    EXPECT_EQ(after.companyId, std::nullopt);
    EXPECT_EQ(after.companyName, std::nullopt);
    EXPECT_EQ(after.memberRole, QStringLiteral("worker"));
    EXPECT_EQ(after.memberUserId, QString());
    EXPECT_EQ(after.memberDisplayName, QString());
    // Resetting does not mean false throughout: viewing statistics is off by default, while
    // managing customers and editing orders are on.
    EXPECT_FALSE(after.canViewStatistics);
    EXPECT_TRUE(after.canManageCustomers);
    EXPECT_TRUE(after.canEditOrders);
    EXPECT_EQ(after.powderKgPerM2, 0.25);
    EXPECT_EQ(after.legalAcceptedTermsVersion, QString());
    EXPECT_FALSE(after.productUpdatesConsent);
    EXPECT_TRUE(after.sentNotificationKeys.isEmpty());
    EXPECT_TRUE(after.customers.isEmpty());
    EXPECT_TRUE(after.pendingOperations.isEmpty());
    EXPECT_EQ(after.menuPreferences, fresh.menuPreferences);
    EXPECT_EQ(after.orderFormPreferences, fresh.orderFormPreferences);
    // The device's own choices stay.
    EXPECT_EQ(after.savedLoginEmail, QStringLiteral("owner@example.com"));
    EXPECT_FALSE(after.rememberLogin);
    EXPECT_TRUE(after.pendingTermsAcceptance);
    EXPECT_FALSE(after.notificationsEnabled);
    // The statistics choices are stored per company id, so they can outlive the sign-out and still
    // be found under company-1.
    EXPECT_TRUE(after.statisticsByCompany.value(QStringLiteral("company-1")).isHidden(QStringLiteral("orders")));
    EXPECT_FALSE(m_store->syncStatus().has_value());

    // And the file says the same.
    const Json saved = readData();
    // Accepts both forms of "no company" in the file: a missing key falls back to a null value,
    // and an explicit null is null already.
    EXPECT_TRUE(saved.value("companyId", Json()).is_null());
    EXPECT_TRUE(saved.at("pendingOperations").empty());
    EXPECT_EQ(saved.at("savedLoginEmail"), "owner@example.com");
}

TEST_F(TestAppStoreSession, FailedSignOutResetsNothing)
{
    Json data = Json::object();
    data["companyId"] = "company-1";
    writeData(data);
    runTask(m_store->loadLocalData());
    signIn(*m_store);
    // The request to the backend fails and the error reaches the caller. Session and company data
    // must stay together, or the user would be left signed in with an emptied store.
    EXPECT_THROW(runTask(m_store->signOut()), NetworkError);
    EXPECT_TRUE(m_store->hasSession());
    EXPECT_EQ(m_store->data().companyId, QStringLiteral("company-1"));
}

TEST_F(TestAppStoreSession, RefusedConsentChangeGoesBack)
{
    signIn(*m_store);
    EXPECT_FALSE(m_store->data().productUpdatesConsent);
    // With a session the consent has to reach the backend, so its failure is thrown on and the old
    // value returns. The next two checks cover the memory and the file separately.
    EXPECT_THROW(runTask(m_store->setProductUpdatesConsent(true)), NetworkError);
    EXPECT_FALSE(m_store->data().productUpdatesConsent) << "the switch shows what the backend holds";
    EXPECT_FALSE(QFile::exists(m_path)) << "nothing was saved";
}

TEST_F(TestAppStoreSession, ConsentWithoutSessionStaysOnTheDevice)
{
    // Without a session no request is made, which is why the same call now succeeds although the
    // backend is just as unreachable.
    runTask(m_store->setProductUpdatesConsent(true));
    EXPECT_TRUE(m_store->data().productUpdatesConsent);
    EXPECT_EQ(readData().at("productUpdatesConsent"), true);
}

TEST_F(TestAppStoreSession, WorkerSignInChecksComeBeforeAnyRequest)
{
    struct Row {
        const char* code;
        const char* pin;
        const char* message;
    };
    // "ABCDEFGH10" is ten characters long and still gets the code message, so length alone is not
    // enough. "abcdefghjk" passes in lower case, which lets the last two rows reach the PIN check:
    // one PIN is too short, the other contains a letter.
    const Row rows[] = {
        {"abc", "123456", "Kod pracownika powinien mieć 10 znaków."},
        {"ABCDEFGH10", "123456", "Kod pracownika powinien mieć 10 znaków."},
        {"abcdefghjk", "12345", "PIN powinien mieć dokładnie 6 cyfr."},
        {"abcdefghjk", "12a456", "PIN powinien mieć dokładnie 6 cyfr."},
    };
    for (const Row& row : rows) {
        QSignalSpy changed(m_store.get(), &AppStore::changed);
        const std::optional<QString> message =
            runTask(m_store->signInStaff(QString::fromLatin1(row.code), QString::fromLatin1(row.pin), true));
        EXPECT_EQ(message, QString::fromUtf8(row.message)) << row.code << " " << row.pin;
        // The refusal is both returned to the caller and held in actionError, and the busy flag
        // must be down again after this early exit.
        EXPECT_EQ(m_store->actionError(), message);
        EXPECT_FALSE(m_store->actionBusy());
        EXPECT_FALSE(QFile::exists(m_path)) << "the remembered choice is saved only on the way to the server";
    }
}

TEST_F(TestAppStoreSession, ActivationChecksInOrder)
{
    struct Row {
        const char* code;
        const char* name;
        const char* pin;
        bool consents;
        const char* message;
    };
    // Each row passes the checks before the one it names. The second also has a PIN of three
    // digits, yet the name is reported, which fixes the order: code, name, PIN, consents. The name
    // " J " fails because a single letter is left once the spaces are trimmed.
    const Row rows[] = {
        {"abcdefghj", "Jan Kowalski", "123456", true, "Kod pracownika powinien mieć 10 znaków."},
        {"abcdefghjk", " J ", "123", true, "Podaj imię i nazwisko pracownika."},
        {"abcdefghjk", "Jan Kowalski", "123", true, "PIN powinien mieć dokładnie 6 cyfr."},
        {"abcdefghjk", "Jan Kowalski", "123456", false, "Zaakceptuj regulamin i politykę prywatności."},
    };
    for (const Row& row : rows) {
        // Both consent arguments get the same value, so accepting one without the other is not
        // covered by this table.
        const std::optional<QString> message =
            runTask(m_store->activateStaffCode(QString::fromLatin1(row.code), QString::fromUtf8(row.name),
                                               QString::fromLatin1(row.pin), row.consents, row.consents));
        EXPECT_EQ(message, QString::fromUtf8(row.message)) << row.code << " " << row.name;
    }
}

TEST_F(TestAppStoreSession, SignUpNeedsBothConsents)
{
    // Just the first of the three flags is set. The answer is the consent text and not a
    // connection message, so the sign-up stopped before a request.
    EXPECT_EQ(
        runTask(m_store->signUpOwner(QStringLiteral("a@example.com"), QStringLiteral("Haslo-123"), true, false, false)),
        QStringLiteral("Zaakceptuj regulamin i politykę prywatności."));
}

TEST_F(TestAppStoreSession, AccountDeletionNeedsASession)
{
    // The missing session is reported as the returned text, and no notice is left beside it.
    EXPECT_EQ(runTask(m_store->requestAccountDeletion()), QStringLiteral("Zaloguj się, aby złożyć wniosek."));
    EXPECT_FALSE(m_store->actionNotice().has_value());
}

TEST_F(TestAppStoreSession, StaffAccountIsReadFromTheUsersMetadata)
{
    EXPECT_FALSE(m_store->isStaffAccount());
    struct Row {
        Json metadata;
        bool staff;
    };
    // Only the JSON boolean true marks a staff account. The text "true", a false value and a
    // missing key all mean an ordinary account.
    const Row rows[] = {
        {Json{{"staff_account", true}}, true},
        {Json{{"staff_account", "true"}}, false},
        {Json{{"staff_account", false}}, false},
        {Json::object(), false},
    };
    for (const Row& row : rows) {
        // A new store for each row keeps the session of the previous row from influencing the
        // answer. The session goes straight to the auth client, so secure storage plays no part.
        auto store = restartedStore();
        runTask(store->backend().auth().restoreSession(savedSession(ownIssuer, row.metadata)));
        EXPECT_EQ(store->isStaffAccount(), row.staff) << row.metadata.dump();
    }
}

TEST_F(TestAppStoreSession, DisposeStopsTheBackendClient)
{
    signIn(*m_store);
    // Confirms that the refresh timer runs before dispose; otherwise finding it stopped afterwards
    // would prove nothing.
    ASSERT_TRUE(m_store->backend().auth().isRefreshScheduled());
    // Opens a realtime channel so that dispose has one to remove.
    m_store->backend().channel(QStringLiteral("powder-shop-test"))->subscribe();
    m_store->dispose();
    EXPECT_FALSE(m_store->backend().auth().isRefreshScheduled());
    EXPECT_TRUE(m_store->backend().realtime().channels().isEmpty());
    // A later session change does not start the timer again.
    runTask(m_store->backend().auth().restoreSession(savedSession(ownIssuer)));
    EXPECT_FALSE(m_store->backend().auth().isRefreshScheduled());
}

} // namespace
} // namespace tinctoria::test
