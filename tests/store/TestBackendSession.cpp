// Signing in, out and up against the local backend, with the session kept in a secure store that outlives the
// store, as the secure-storage plug-in does between runs.

#include "support/MemorySecureStore.h"
#include "support/RunTask.h"
#include "support/TwoSidedStoreTest.h"

#include "backend/AuthClient.h"
#include "backend/StorageClient.h"
#include "base/StartDetached.h"
#include "root/BuildAppStore.h"
#include "store/LegalVersions.h"

#include "BuildSettings.h"

#include <QElapsedTimer>
#include <QFile>

namespace tinctoria::test {
namespace {

// Checks each account operation in up to three places: what the AppStore holds in memory, what it
// wrote to its data file, and the rows on the server. Stores built by startStore share m_secure
// and the data file, so disposing one and building another plays a restart of the application. The
// actions mostly answer with an optional text: std::nullopt means success, and a value is the
// message for the user. Failures are staged with failNext or stallNext on the server just before
// the call they are meant to hit.
class TestBackendSession : public TwoSidedStoreTest {
protected:
    // A store as the application builds it at start: loaded, session restored, events followed, refreshed.
    AppStore& startStore()
    {
        // The settings are read from the fixture's server at every call, while m_secure and the
        // data file stay the same. A second store in the same test therefore differs from the
        // first only in what was saved in between.
        BackendSettings settings{server().baseUrl(), server().apiKey()};
        return keep(runTask(buildAppStore(m_secure, settings, dataFile())));
    }

    // An invitation of the owner's company, for a worker to activate.
    QString invite(const QString& code, const QString& role = QStringLiteral("worker"))
    {
        // Every invitation is made with can_view_prices true, whatever its role. The check of
        // canViewPrices after an activation relies on that, because it must see a right that came
        // from this row.
        server().sql(QStringLiteral("insert into company_invites (code, company_id, role, can_view_prices) "
                                    "values ($1, $2::uuid, $3, true)"),
                     {utf8(code), utf8(m_companyId), utf8(role)});
        return code;
    }

    // Reads a single number. The statement must name its column "count" and cast it to int; an
    // aggregate without grouping gives one row even when nothing matches, so at(0) also holds for
    // a count of zero.
    int serverCount(const QString& statement, const Json& params)
    {
        return server().sql(statement, params).at(0).at("count").get<int>();
    }

    // The test keeps its own share of the secure store and hands the same object to each
    // startStore. What a signed-in store put there is thus still present after that store is
    // disposed.
    std::shared_ptr<MemorySecureStore> m_secure = std::make_shared<MemorySecureStore>();
};

TEST_F(TestBackendSession, RememberedOwnerIsSignedInAtTheNextStart)
{
    AppStore& first = startStore();
    ASSERT_FALSE(first.hasSession());
    // The address is typed with blanks around it. It must sign in all the same, and the check of
    // savedLoginEmail below expects it saved without them.
    EXPECT_EQ(runTask(first.signInWithPassword(QStringLiteral("  ") + m_email + QStringLiteral(" "), m_password, true)),
              std::nullopt);
    EXPECT_TRUE(first.hasSession());
    EXPECT_EQ(first.data().companyId, m_companyId);
    EXPECT_EQ(first.data().savedLoginEmail, m_email);
    // This entry is what carries the sign-in over to the next start. If it were absent, the second
    // store below would have nothing to restore from.
    EXPECT_TRUE(m_secure->values.contains(first.sessionStorageKey()));
    // The first store is ended before another is built over the same file and secure store, as one
    // run of the application ends before the next begins.
    first.dispose();

    AppStore& next = startStore();
    // No sign-in is called on this store, so the session can only be the one restored from
    // m_secure. The company and the role must be there as well, without any action by the user.
    EXPECT_TRUE(next.hasSession());
    EXPECT_EQ(next.data().companyId, m_companyId);
    EXPECT_EQ(next.data().memberRole, QStringLiteral("owner"));
    EXPECT_TRUE(next.lastSync().has_value()) << "refreshed before the first screen";
}

TEST_F(TestBackendSession, OwnerNotRememberedStartsSignedOut)
{
    AppStore& first = startStore();
    // The last argument is the choice to be remembered. With false the sign-in itself still
    // succeeds, but the session must stay in memory only: hasSession is true while the secure
    // store has no entry for it.
    EXPECT_EQ(runTask(first.signInWithPassword(m_email, m_password, false)), std::nullopt);
    EXPECT_TRUE(first.hasSession());
    EXPECT_EQ(first.data().savedLoginEmail, QString());
    EXPECT_FALSE(m_secure->values.contains(first.sessionStorageKey()));
    // The refusal to be remembered is itself saved, so the file has to hold an explicit false
    // here; at() would throw if the key were missing.
    EXPECT_EQ(savedData().at("rememberLogin"), false);
    first.dispose();

    AppStore& next = startStore();
    EXPECT_FALSE(next.hasSession());
    EXPECT_EQ(next.data().savedLoginEmail, QString());
}

TEST_F(TestBackendSession, FailedSignInKeepsTheChoiceAndShowsTheServicesMessage)
{
    AppStore& store = startStore();
    const std::optional<QString> message =
        runTask(store.signInWithPassword(m_email, QStringLiteral("zle-haslo"), true));
    // Asserted, not just expected: without a message the comparison with actionError would say
    // nothing about a refused sign-in.
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message, store.actionError());
    EXPECT_FALSE(store.hasSession());
    // The address goes to the file although the password was wrong, because remembering was asked
    // for. The user can try again without typing it a second time.
    EXPECT_EQ(savedData().at("savedLoginEmail"), utf8(m_email));
}

TEST_F(TestBackendSession, WorkerActivatesThenSignsInWithCodeAndPin)
{
    const QString code = invite(QStringLiteral("WKRTEST234"));
    AppStore& store = startStore();
    // The invitation was stored as WKRTEST234 and is typed here in small letters, so the
    // activation has to match it regardless of case. It also signs the worker in at once, with no
    // separate call.
    EXPECT_EQ(runTask(store.activateStaffCode(QStringLiteral("wkrtest234"), QStringLiteral(" Jan Kowalski "),
                                              QStringLiteral("123456"), true, true)),
              std::nullopt);
    EXPECT_TRUE(store.hasSession());
    EXPECT_TRUE(store.isStaffAccount());
    EXPECT_EQ(store.data().companyId, m_companyId);
    EXPECT_EQ(store.data().memberRole, QStringLiteral("worker"));
    EXPECT_TRUE(store.data().canViewPrices) << "the invitation's rights";
    EXPECT_TRUE(store.data().rememberLogin);
    // Activation leaves the saved address empty even though rememberLogin is true. The address
    // appears only after signInStaff further down, so the two paths must not be expected to save
    // the same things.
    EXPECT_EQ(store.data().savedLoginEmail, QString());
    EXPECT_TRUE(m_secure->values.contains(store.sessionStorageKey()));

    runTask(store.signOut());
    EXPECT_FALSE(store.hasSession());

    // A wrong PIN is refused by the authentication service; the right one signs in.
    const std::optional<QString> refused = runTask(store.signInStaff(code, QStringLiteral("654321"), true));
    // The code is right and only the PIN differs, so the refusal proves that the PIN is checked.
    // The store must stay signed out, or the successful sign-in that follows would prove nothing.
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(store.hasSession());
    EXPECT_EQ(runTask(store.signInStaff(QStringLiteral(" wkrtest234 "), QStringLiteral("123456"), true)), std::nullopt);
    EXPECT_TRUE(store.hasSession());
    EXPECT_EQ(store.data().companyId, m_companyId);
    // A worker signs in under an address made from the code in small letters: " wkrtest234 " loses
    // its blanks and becomes staff-wkrtest234@ followed by the domain from the build settings.
    // That address is what gets saved.
    EXPECT_EQ(store.data().savedLoginEmail,
              QStringLiteral("staff-wkrtest234@") + QString::fromUtf8(build::staffDomain));
}

TEST_F(TestBackendSession, ActivationRefusalsInTheWorkerServicesWords)
{
    const QString code = invite(QStringLiteral("USEDKEY234"));
    AppStore& store = startStore();
    // This first activation uses the code up, which the refusal below depends on; hence the
    // assertion.
    ASSERT_EQ(
        runTask(store.activateStaffCode(code, QStringLiteral("Anna Nowak"), QStringLiteral("111111"), true, true)),
        std::nullopt);
    // The activation left the store signed in. Signing out first lets the last check of hasSession
    // show that neither refused attempt opened a session.
    runTask(store.signOut());
    // Repeating exactly the same data gives a message of its own that points to the worker's
    // sign-in. A code that was never issued gets the more general message in the next check.
    EXPECT_EQ(
        runTask(store.activateStaffCode(code, QStringLiteral("Anna Nowak"), QStringLiteral("111111"), true, true)),
        QStringLiteral("Ten kod został już aktywowany. Wybierz logowanie pracownika."));
    EXPECT_EQ(runTask(store.activateStaffCode(QStringLiteral("NOSUCH2345"), QStringLiteral("Anna Nowak"),
                                              QStringLiteral("111111"), true, true)),
              QStringLiteral("Kod jest nieprawidłowy, wykorzystany albo wygasł."));
    EXPECT_FALSE(store.hasSession());
}

TEST_F(TestBackendSession, SignUpRecordsTheConsents)
{
    AppStore& store = startStore();
    // Eight characters of a new id make the address differ from run to run, so an account left on
    // the server by an earlier run does not block the sign-up.
    const QString email = QStringLiteral("nowy-") + newId().left(8) + QStringLiteral("@example.com");
    EXPECT_EQ(runTask(store.signUpOwner(email, m_password, true, true, true)), std::nullopt);
    EXPECT_TRUE(store.hasSession());
    // Signing up creates the account and a session but no workshop. The company stays without a
    // value until one is created or joined.
    EXPECT_FALSE(store.data().companyId.has_value());
    EXPECT_EQ(store.data().legalAcceptedTermsVersion, legal::termsVersion);
    EXPECT_TRUE(store.data().productUpdatesConsent);
    // The consents are stored by user id while the test knows only the address, so the row is
    // found through auth.users.
    const Json rows = server().sql(
        QStringLiteral("select terms_version, privacy_version, optional_product_updates from legal_acceptances l "
                       "join auth.users u on u.id = l.user_id where u.email = $1"),
        {utf8(email)});
    // Exactly one row is required before rows[0] is read; a second one would mean the sign-up
    // recorded the consents twice.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("terms_version"), utf8(legal::termsVersion));
    EXPECT_EQ(rows[0].at("privacy_version"), utf8(legal::privacyVersion));
    EXPECT_EQ(rows[0].at("optional_product_updates"), true);
}

TEST_F(TestBackendSession, PendingConsentsAreRecordedByTheFirstSignInOnce)
{
    // The file has to be written before the store reads it. startStore would load at once, so this
    // test uses makeStore and calls loadLocalData itself once the file is in place.
    AppStore& store = keep(makeStore());
    // Only the three pending flags are written. Everything else is left out of the file, so
    // loading also has to cope with absent keys.
    Json data = Json::object();
    data["pendingTermsAcceptance"] = true;
    data["pendingPrivacyAcceptance"] = true;
    data["pendingProductUpdates"] = true;
    QFile file(dataFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json::dump(data));
    // Closing flushes the buffered bytes to disk; loadLocalData would otherwise be able to read an
    // empty or partial file.
    file.close();
    runTask(store.loadLocalData());

    EXPECT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    EXPECT_FALSE(store.data().pendingTermsAcceptance);
    EXPECT_FALSE(store.data().pendingPrivacyAcceptance);
    EXPECT_FALSE(store.data().pendingProductUpdates);
    // The flags must be cleared in the file as well as in memory. If they stayed true on disk, the
    // next start would take the consents as still waiting.
    EXPECT_EQ(savedData().at("pendingTermsAcceptance"), false);
    EXPECT_EQ(
        serverCount(QStringLiteral("select count(*)::int as count from legal_acceptances where user_id = $1::uuid "
                                   "and optional_product_updates"),
                    {utf8(m_ownerId)}),
        1);
}

TEST_F(TestBackendSession, SignOutDropsTheQueueAndTheCompanyButKeepsTheAddress)
{
    AppStore& store = startStore();
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    // A change that cannot be sent yet: a proxy in the way answers that the connection was reset.
    server().failNext(1, 503, {}, QStringLiteral("connection reset by peer"),
                      QStringLiteral("/rest/v1/rpc/save_company_record"));
    const Customer waiting = customer(QStringLiteral("Klient w kolejce"));
    runTask(queueCustomer(store, waiting));
    // Makes sure the change is really waiting. Had it been sent, the empty queue after the
    // sign-out would be no evidence that signing out drops anything.
    ASSERT_EQ(store.data().pendingOperations.size(), 1);

    runTask(store.signOut());
    EXPECT_FALSE(store.hasSession());
    EXPECT_FALSE(store.data().companyId.has_value());
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    EXPECT_TRUE(store.data().customers.isEmpty());
    EXPECT_EQ(store.data().savedLoginEmail, m_email);
    EXPECT_TRUE(savedPendingIds().isEmpty());
    // Of the data checked here only the address survives, in memory and in the file. The company,
    // the customers, the queue and the stored session must all be gone.
    EXPECT_EQ(savedData().at("savedLoginEmail"), utf8(m_email));
    EXPECT_FALSE(m_secure->values.contains(store.sessionStorageKey()));

    // Signing in again sends nothing of what was dropped.
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    // The staged failure was for one request and is used up by now, so a save still in the queue
    // would get through this time. An empty server list therefore shows that the change was
    // dropped, not just delayed.
    EXPECT_TRUE(serverCustomers().isEmpty());
}

TEST_F(TestBackendSession, RefreshStillReadingAtSignOutBringsNothingBack)
{
    AppStore& store = startStore();
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    runTask(queueCustomer(store, customer(QStringLiteral("Klient lakierni"))));
    // Puts the customer on the server and into the store's list. The delayed reads then have
    // something to answer with that could wrongly reappear after the sign-out.
    syncOnce(store);
    ASSERT_FALSE(store.data().customers.isEmpty());

    server().stallNext(3, 1500, QStringLiteral("/rest/v1/rpc/read_company_records"));
    // The refresh is started without waiting for it. runTask would return only when it had
    // finished, and there would be no reads under way to sign out against.
    startDetached(store.refreshAll(), &store);
    ASSERT_TRUE(waitUntil([&] { return store.refreshReading(); }));
    // Every read of the workshop is on its way, with the member's token, before the member signs out.
    QElapsedTimer sent;
    sent.start();
    // Not a condition to be checked but a pause of more than 400 ms during which events go on
    // being handled, so the requests actually leave.
    waitUntil([&] { return sent.elapsed() > 400; });
    // The server's session outlives the sign-out here (as an access token does until it expires), so the reads
    // under way still answer with the workshop.
    server().failNext(1, 404, QStringLiteral("session_not_found"), QStringLiteral("Session not found"),
                      QStringLiteral("/auth/v1/logout"));
    runTask(store.signOut());
    // The late answers must have come in before anything is checked. Looking right after signOut
    // would pass even if the refresh wrote the old workshop back a moment later.
    ASSERT_TRUE(waitUntil([&] { return !store.refreshing(); }));
    processPendingEvents();

    EXPECT_FALSE(store.data().companyId.has_value());
    EXPECT_TRUE(store.data().customers.isEmpty());
    // value() falls back to null, so a file without the key and a file with an explicit null both
    // count as having no company. The customers are read the same way, with an empty list as
    // fallback.
    EXPECT_TRUE(savedData().value("companyId", Json()).is_null());
    EXPECT_TRUE(savedData().value("customers", Json::array()).empty());
}

TEST_F(TestBackendSession, OwnerCreatesTheWorkshop)
{
    const Person newcomer = createPerson(QStringLiteral("newcomer"));
    AppStore& store = startStore();
    ASSERT_EQ(runTask(store.signInWithPassword(newcomer.email, m_password, true)), std::nullopt);
    // The account must start without a company; otherwise the checks after createCompanyAction
    // could pass on one it already had.
    ASSERT_FALSE(store.data().companyId.has_value());

    EXPECT_EQ(runTask(store.createCompanyAction(QStringLiteral("  AB  "))), std::nullopt);
    ASSERT_TRUE(store.data().companyId.has_value());
    EXPECT_EQ(store.data().companyName, QStringLiteral("AB"));
    EXPECT_TRUE(store.isOwner());
    // The row is looked up by the id the store holds, so the name and the owner are checked on the
    // very company the store now works in.
    const Json rows = server().sql(QStringLiteral("select name, owner_user_id::text as owner from companies "
                                                  "where id = $1::uuid"),
                                   {utf8(*store.data().companyId)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("name"), "AB");
    EXPECT_EQ(rows[0].at("owner"), utf8(newcomer.id));
}

TEST_F(TestBackendSession, AccountDeletionIsFiledAmongTheSupportRequests)
{
    AppStore& store = startStore();
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    EXPECT_EQ(runTask(store.requestAccountDeletion()), std::nullopt);
    // Success is reported in two ways: the call returns no message, while the confirmation for the
    // user is left in actionNotice.
    EXPECT_EQ(store.actionNotice(), QStringLiteral("Wniosek został zapisany. Status znajdziesz w Pomoc → Moje "
                                                   "zgłoszenia. Konto pozostaje aktywne do obsługi wniosku."));
    EXPECT_TRUE(store.hasSession()) << "the account stays active";
    // Asking again while the first request is open files nothing new.
    EXPECT_EQ(runTask(store.requestAccountDeletion()), std::nullopt);
    // Both calls reported success, so only the count on the server can tell whether the second one
    // filed another request.
    EXPECT_EQ(serverCount(QStringLiteral("select count(*)::int as count from support_requests where user_id = $1::uuid "
                                         "and request_type = 'account_deletion'"),
                          {utf8(m_ownerId)}),
              1);
}

TEST_F(TestBackendSession, ConsentChangeReachesTheServerOrGoesBack)
{
    AppStore& store = startStore();
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    // Creates the owner's row with product updates off. The true read from the server below can
    // then only come from the change itself.
    runTask(store.upsertLegalAcceptance(false));

    runTask(store.setProductUpdatesConsent(true));
    EXPECT_TRUE(store.data().productUpdatesConsent);
    EXPECT_EQ(server()
                  .sql(QStringLiteral("select optional_product_updates from legal_acceptances "
                                      "where user_id = $1::uuid"),
                       {utf8(m_ownerId)})[0]
                  .at("optional_product_updates"),
              true);

    server().failNext(1, 500, QStringLiteral("XX000"), QStringLiteral("internal"), QStringLiteral("/rest/v1/legal"));
    // Unlike the actions that return a message, this one throws when the server refuses, so a
    // caller has to catch BackendError.
    EXPECT_THROW(runTask(store.setProductUpdatesConsent(false)), BackendError);
    EXPECT_TRUE(store.data().productUpdatesConsent) << "refused: back to what the server holds";
    // The earlier value must be back in the file too, or the next start would show a choice the
    // server never accepted.
    EXPECT_EQ(savedData().at("productUpdatesConsent"), true);
}

TEST_F(TestBackendSession, CompanyProfileWithLogo)
{
    AppStore& store = startStore();
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    CompanyProfileEdit profile;
    profile.name = QStringLiteral(" Lakiernia Nowa ");
    // The tax number is given with dashes and a blank and must arrive as its digits only,
    // 1234567890. The name and the e-mail are merely trimmed.
    profile.taxId = QStringLiteral("123-456-78 90");
    profile.email = QStringLiteral(" biuro@lakiernia.pl ");
    profile.vatRate = 8;
    profile.logoBytes = QByteArray("\x89PNG first");
    profile.logoExtension = QStringLiteral("png");
    EXPECT_EQ(runTask(store.saveCompanyProfile(profile)), std::nullopt);
    // The numeric columns are cast to float8 so that they arrive as JSON numbers; get<double>
    // below depends on it.
    const Json row = server().sql(QStringLiteral("select name, tax_id, email, vat_rate::float8 as vat, logo_path, "
                                                 "fuel_cost_per_m2::float8 as fuel from companies where id = $1::uuid"),
                                  {utf8(m_companyId)})[0];
    EXPECT_EQ(row.at("name"), "Lakiernia Nowa");
    EXPECT_EQ(row.at("tax_id"), "1234567890");
    EXPECT_EQ(row.at("email"), "biuro@lakiernia.pl");
    EXPECT_EQ(row.at("vat").get<double>(), 8.0);
    EXPECT_EQ(row.at("fuel").get<double>(), 0.0);
    // The path is made of the company id and the extension given with the bytes. A second logo
    // with the same extension therefore lands on the same path.
    EXPECT_EQ(row.at("logo_path"), utf8(m_companyId + QStringLiteral("/logo.png")));
    EXPECT_EQ(store.data().companyName, QStringLiteral("Lakiernia Nowa")) << "read back by the refresh";
    EXPECT_FALSE(store.data().logoUrl.isEmpty());

    // A second logo replaces the first; a save without one keeps the path.
    profile.logoBytes = QByteArray("\x89PNG second");
    EXPECT_EQ(runTask(store.saveCompanyProfile(profile)), std::nullopt);
    // An empty optional means that this save brings no logo. It must leave both the path in the
    // row and the stored file alone.
    profile.logoBytes.reset();
    profile.logoExtension.reset();
    EXPECT_EQ(runTask(store.saveCompanyProfile(profile)), std::nullopt);
    EXPECT_EQ(
        server().sql(QStringLiteral("select logo_path from companies where id = $1::uuid"), {utf8(m_companyId)})[0].at(
            "logo_path"),
        utf8(m_companyId + QStringLiteral("/logo.png")));
    // The path is the same after all three saves, so it cannot show which picture is stored. Only
    // the downloaded bytes prove that the second one replaced the first and outlived the save
    // without a logo.
    const QByteArray stored = runTask(store.backend().storage().download(QStringLiteral("company-assets"),
                                                                         m_companyId + QStringLiteral("/logo.png")));
    EXPECT_EQ(stored, QByteArray("\x89PNG second"));
}

TEST_F(TestBackendSession, CompanyProfileIsTheOwnersOnly)
{
    const Person manager = createPerson(QStringLiteral("manager"));
    // The manager gets a far-reaching right on purpose: even someone who may manage employees must
    // not change the company's profile.
    addMember(m_companyId, manager, QStringLiteral("manager"), Json{{"can_manage_employees", true}});
    AppStore& store = startStore();
    ASSERT_EQ(runTask(store.signInWithPassword(manager.email, m_password, true)), std::nullopt);
    const auto name = [this] {
        return server()
            .sql(QStringLiteral("select name from companies where id = $1::uuid"), {utf8(m_companyId)})[0]
            .at("name");
    };
    // The name is read from the server before the attempts and again after each one, so the test
    // does not depend on how the fixture named the company.
    const Json before = name();
    CompanyProfileEdit profile;
    profile.name = QStringLiteral("Przejęta lakiernia");
    // The server changes no row for anyone but the owner; that must not read as a success.
    EXPECT_EQ(runTask(store.saveCompanyProfile(profile)),
              QStringLiteral("Tylko właściciel może zmieniać ustawienia lakierni."));
    EXPECT_EQ(name(), before);
    // A new logo is refused by the storage already, before the row.
    profile.logoBytes = QByteArray("\x89PNG");
    profile.logoExtension = QStringLiteral("png");
    // Only the presence of a message is checked here, not its wording, since this refusal arises
    // at a different step from the one above.
    EXPECT_TRUE(runTask(store.saveCompanyProfile(profile)).has_value());
    EXPECT_EQ(name(), before);
    // The pattern covers whatever lies under the company's folder, so a file left behind under
    // another name or extension would be noticed too.
    EXPECT_TRUE(server()
                    .sql(QStringLiteral("select 1 from storage.objects where bucket_id = 'company-assets' "
                                        "and name like $1"),
                         {utf8(m_companyId + QStringLiteral("/%"))})
                    .empty());
}

TEST_F(TestBackendSession, OwnerManagesMembers)
{
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& store = startStore();
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);

    const QList<Json> members = runTask(store.listCompanyMembersForManagement());
    ASSERT_EQ(members.size(), 2);
    // The list comes with the owner first, although the worker is a member as well; the size is
    // asserted before the index is used.
    EXPECT_EQ(members[0].at("role"), "owner");

    MemberRights rights;
    rights.canManageInventory = true;
    rights.canEditOrders = false;
    // Role and rights travel in one call. One right is set to true and one to false, so the row
    // shows that both values are written.
    EXPECT_EQ(runTask(store.updateCompanyMember(worker.id, QStringLiteral("manager"), rights)), std::nullopt);
    const Json row = server().sql(QStringLiteral("select role, can_manage_inventory, can_edit_orders from "
                                                 "company_members where user_id = $1::uuid"),
                                  {utf8(worker.id)})[0];
    EXPECT_EQ(row.at("role"), "manager");
    EXPECT_EQ(row.at("can_manage_inventory"), true);
    EXPECT_EQ(row.at("can_edit_orders"), false);

    EXPECT_EQ(runTask(store.removeCompanyMember(worker.id)), std::nullopt);
    // Only the owner is left, which shows that the removal reached the list and not just the
    // return value.
    EXPECT_EQ(runTask(store.listCompanyMembersForManagement()).size(), 1);
}

TEST_F(TestBackendSession, StatisticsLayoutIsTheOwnersAndStaysOnTheDevice)
{
    AppStore& store = startStore();
    StatisticsLayout layout;
    layout.hidden = {QStringLiteral("orders"), QStringLiteral("no-such-tile")};
    // Nobody is signed in yet, so there is no owner and the layout is refused with the same
    // message that anyone else would get.
    EXPECT_EQ(runTask(store.saveStatisticsLayout(layout)),
              QStringLiteral("Tylko właściciel może zmieniać wygląd statystyk."));
    ASSERT_EQ(runTask(store.signInWithPassword(m_email, m_password, true)), std::nullopt);
    EXPECT_EQ(runTask(store.saveStatisticsLayout(layout)), std::nullopt);
    const StatisticsLayout kept = store.data().statisticsByCompany.value(m_companyId);
    // The unknown tile is dropped on saving: of "orders" and "no-such-tile" only "orders" remains.
    // The layout is kept under the company's id, in memory and in the file.
    EXPECT_EQ(kept.hidden, QSet<QString>{QStringLiteral("orders")});
    EXPECT_TRUE(savedData().at("statisticsByCompany").contains(utf8(m_companyId)));
}

} // namespace
} // namespace tinctoria::test
