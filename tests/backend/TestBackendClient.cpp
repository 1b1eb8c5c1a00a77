/*
 * Runs the backend client against a local backend: sign-in and sessions, table queries, the
 * separation of companies, errors, storage, functions and realtime events. Tests share one backend
 * instance and make their own users under random addresses, so they do not depend on each other's
 * rows. runTask drives a request to its end, while failureOf and backendErrorOf turn a thrown
 * error into a value to check. Faults are planned in the shared backend, which is why the fixture
 * clears them around each test.
 */
#include "support/TestSupport.h"

#include "support/LocalBackend.h"

#include "BuildSettings.h"
#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "backend/BackendTimeLimit.h"
#include "backend/FunctionsClient.h"
#include "backend/NetworkErrors.h"
#include "backend/RealtimeChannel.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"

#include <QUuid>

#include <functional>
#include <memory>

using namespace tinctoria;
using tinctoria::test::LocalBackend;
using tinctoria::test::runTask;
using Json = nlohmann::ordered_json;

namespace {

const QString password = QStringLiteral("Haslo-Testowe-123");

QString uniqueEmail(const char* who)
{
    return QStringLiteral("%1-%2@example.com")
        .arg(QLatin1String(who), QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// Throws when the value is not a string, null included, so an absent column stops the test instead
// of passing as empty text.
QString text(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

// The payload of a three-part token, decoded from base64url.
Json tokenClaims(const QString& token)
{
    // Header, payload and signature; only the payload is read and the signature is not checked.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return nullptr;
    // Tokens use the URL alphabet without padding. Read as ordinary base64, the characters "-" and
    // "_" would not be understood.
    const auto decoded = QByteArray::fromBase64Encoding(parts[1].toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!decoded)
        return nullptr;
    // With exceptions off, text that is not JSON gives a discarded value. Like the null returned
    // above it is not an object, so one is_object() check at the caller covers both.
    return Json::parse((*decoded).toStdString(), nullptr, false);
}

// Runs the task and gives what it threw, or null when it succeeded; the result itself is dropped.
// The pointer keeps the exception's real type, which the network check needs.
template<typename T>
std::exception_ptr failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Rethrows the failure to sort it by type. Success and an exception of another kind are both
// recorded as test failures, the latter with its text.
template<typename T>
BackendError backendErrorOf(QCoro::Task<T> task)
{
    const std::exception_ptr failure = failureOf(std::move(task));
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const BackendError& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "not a BackendError: " << errorText(other).toStdString();
    }
    ADD_FAILURE() << "expected a BackendError";
    // Only lets the caller go on after the recorded failure; the status -1 matches no HTTP answer.
    return BackendError(BackendErrorKind::Rest, -1, {}, {});
}

// Holds one user's own client and, through it, the session. The company id stays empty until
// ownerWithCompany() fills it in.
struct Owner {
    std::unique_ptr<BackendClient> client;
    QString userId;
    QString companyId;
};

class TestBackendClient : public ::testing::Test {
protected:
    static LocalBackend& backend() { return LocalBackend::instance(); }

    // Clearing before the test removes faults left by earlier ones; clearing after it covers a
    // test that stopped before its planned fault was used up.
    void SetUp() override { backend().resetFaults(); }
    void TearDown() override { backend().resetFaults(); }

    // Each client has its own session, so two owners can be signed in side by side in one test.
    static std::unique_ptr<BackendClient> newClient()
    {
        return std::make_unique<BackendClient>(BackendSettings{backend().baseUrl(), backend().apiKey()});
    }

    // The account is made through the backend's helper and not through signUp(), which may leave
    // the user without a session.
    static Owner signedInUser()
    {
        const QString email = uniqueEmail("owner");
        Owner owner;
        owner.userId = backend().createUser(email, password);
        owner.client = newClient();
        runTask(owner.client->auth().signInWithPassword(email, password));
        return owner;
    }

    // A signed-in owner of a new company made the way the company set-up makes it.
    static Owner ownerWithCompany(const QString& name)
    {
        Owner owner = signedInUser();
        // select() after insert() asks for the new row back, which is how the id given by the
        // database gets here.
        const auto company =
            runTask(owner.client->from(QStringLiteral("companies"))
                        .insert(Json{{"name", name.toStdString()}, {"owner_user_id", owner.userId.toStdString()}})
                        .select()
                        .single());
        // A fatal assertion works only in a function without a result, so the failure is recorded
        // and the owner goes back with an empty company id.
        EXPECT_TRUE(company.has_value());
        owner.companyId = company ? text((*company)["id"]) : QString();
        return owner;
    }

    // The id is made here and not by the database, so a test can look the row up, insert it twice
    // or upsert it without reading it back first.
    static Json applicator(const Owner& owner, const char* name, const char* manufacturer)
    {
        Json row = Json::object();
        row["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        row["company_id"] = owner.companyId.toStdString();
        row["name"] = name;
        // A missing manufacturer is sent as an explicit null, so every row has the same columns,
        // also when several go in one insert.
        row["manufacturer"] = manufacturer ? Json(manufacturer) : Json(nullptr);
        return row;
    }
};

TEST_F(TestBackendClient, SignUpSignInRefreshAndSignOut)
{
    auto client = newClient();
    const QString newEmail = uniqueEmail("signup");
    const auto signedUp = runTask(client->auth().signUp(newEmail, password));
    EXPECT_EQ(signedUp.user.email, newEmail);
    // Whether signing up also signs in depends on the backend's settings, so the test only asks
    // that the reply and the client agree.
    EXPECT_EQ(signedUp.session.has_value(), client->auth().hasSession());
    runTask(client->auth().signOut());

    const QString email = uniqueEmail("signin");
    const QString userId = backend().createUser(email, password, Json{{"display_name", "Ala Kowalska"}});
    // Attached after the sign-up and its sign-out on the same client, so the count starts at zero
    // and the first event is this sign-in.
    test::SignalWaiter events(&client->auth(), &AuthClient::sessionChanged);
    const AuthSession session = runTask(client->auth().signInWithPassword(email, password));
    EXPECT_EQ(session.user.id, userId);
    EXPECT_EQ(client->auth().currentUser()->userMetadata["display_name"], "Ala Kowalska");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][0].value<AuthEvent>(), AuthEvent::SignedIn);

    // The issuer names this backend's auth service, as the saved-session check expects.
    const Json claims = tokenClaims(session.accessToken);
    ASSERT_TRUE(claims.is_object());
    const QUrl issuer(text(claims["iss"]));
    // Host and path are compared apart instead of the whole address, so a differing port does not
    // matter.
    EXPECT_EQ(issuer.host(), QUrl(backend().baseUrl()).host());
    EXPECT_EQ(issuer.path(), QStringLiteral("/auth/v1"));
    EXPECT_EQ(text(claims["sub"]), userId);

    const AuthSession refreshed = runTask(client->auth().refreshSession());
    // A refresh hands out a new refresh token, and the client has to hold on to the new one for
    // the next refresh.
    EXPECT_NE(refreshed.refreshToken, session.refreshToken);
    EXPECT_EQ(client->auth().session()->refreshToken, refreshed.refreshToken);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1][0].value<AuthEvent>(), AuthEvent::TokenRefreshed);
    // Asks the server with the refreshed session. It sends no event of its own: the sign-out below
    // is still the third.
    EXPECT_EQ(runTask(client->auth().fetchUser()).id, userId);

    runTask(client->auth().signOut());
    EXPECT_FALSE(client->auth().hasSession());
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[2][0].value<AuthEvent>(), AuthEvent::SignedOut);

    // The server answered with a refusal, so this is an Auth error with its status and not a
    // network error.
    const BackendError refused =
        backendErrorOf(client->auth().signInWithPassword(email, QStringLiteral("wrong-password")));
    EXPECT_EQ(refused.kind(), BackendErrorKind::Auth);
    EXPECT_EQ(refused.httpStatus(), 400);
    EXPECT_FALSE(refused.message().isEmpty());
    EXPECT_FALSE(isNetworkError(refused));
}

TEST_F(TestBackendClient, RestoredSessionServesRequests)
{
    Owner owner = ownerWithCompany(QStringLiteral("Lakiernia Przywrócona"));
    // The session travels as JSON text into a client that never signed in, so the read below can
    // only work with the restored session.
    const QString saved = QString::fromStdString(toJson(*owner.client->auth().session()).dump());
    auto restoredClient = newClient();
    runTask(restoredClient->auth().restoreSession(saved));
    const Json rows =
        runTask(restoredClient->from(QStringLiteral("companies")).select(QStringLiteral("id,name")).execute());
    // The query has no filter; one row comes back because the backend shows the user no company
    // but their own.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0]["id"]), owner.companyId);
}

TEST_F(TestBackendClient, CompanyCreationAndMembershipReadWithEmbed)
{
    Owner owner = ownerWithCompany(QStringLiteral("Lakiernia Zachód"));
    ASSERT_FALSE(owner.companyId.isEmpty());
    // The test inserts only the company, so the membership with its owner role is the backend's
    // doing. The embed gives the company as an object inside the row, not as a list, since a
    // membership points to one company.
    const auto membership = runTask(owner.client->from(QStringLiteral("company_members"))
                                        .select(QStringLiteral("*,companies(*)"))
                                        .eq(QStringLiteral("user_id"), owner.userId)
                                        .maybeSingle());
    ASSERT_TRUE(membership.has_value());
    EXPECT_EQ((*membership)["role"], "owner");
    EXPECT_EQ(text((*membership)["company_id"]), owner.companyId);
    ASSERT_TRUE((*membership)["companies"].is_object());
    EXPECT_EQ((*membership)["companies"]["name"], "Lakiernia Zachód");
}

TEST_F(TestBackendClient, MembersOfOneCompanyNeitherReadNorWriteAnother)
{
    Owner a = ownerWithCompany(QStringLiteral("Firma A"));
    Owner b = ownerWithCompany(QStringLiteral("Firma B"));
    runTask(b.client->from(QStringLiteral("applicators")).insert(applicator(b, "Pistolet B", "Wagner")).execute());

    // Reading another company's rows is not an error: the backend leaves them out, so the list is
    // empty and single() gives nothing. Writing into that company is refused with an error.
    const Json seen = runTask(
        a.client->from(QStringLiteral("applicators")).select().eq(QStringLiteral("company_id"), b.companyId).execute());
    EXPECT_TRUE(seen.empty());
    const auto company =
        runTask(a.client->from(QStringLiteral("companies")).select().eq(QStringLiteral("id"), b.companyId).single());
    EXPECT_FALSE(company.has_value());

    const BackendError refused =
        backendErrorOf(a.client->from(QStringLiteral("applicators")).insert(applicator(b, "Obcy", nullptr)).execute());
    EXPECT_EQ(refused.kind(), BackendErrorKind::Rest);
    EXPECT_FALSE(isNetworkError(refused));
    // Counted in the database, because a's client would see no rows whether or not its insert had
    // gone through. The 1 is b's own "Pistolet B".
    EXPECT_EQ(backend().sql(QStringLiteral("select count(*) as n from public.applicators where company_id = $1::uuid"),
                            Json::array({b.companyId.toStdString()}))[0]["n"],
              1);
}

TEST_F(TestBackendClient, FiltersOrderNullsLastAndSingleReads)
{
    Owner owner = ownerWithCompany(QStringLiteral("Lakiernia Filtry"));
    // Two rows have no manufacturer, to show where nulls are sorted. The name "Delta (2, nowy)"
    // has the comma and parentheses that also separate values in a filter list, so it only matches
    // when it is quoted properly.
    Json rows = Json::array({applicator(owner, "Alfa", "Wagner"), applicator(owner, "Beta", nullptr),
                             applicator(owner, "Gamma", "Nordson"), applicator(owner, "Delta (2, nowy)", nullptr)});
    runTask(owner.client->from(QStringLiteral("applicators")).insert(rows).execute());
    const auto names = [](const Json& list) {
        QStringList out;
        for (const auto& row : list)
            out.append(text(row["name"]));
        return out;
    };
    // Starts a new query on each call, so that filters and orders of one check do not carry over
    // into the next.
    auto query = [&] {
        return owner.client->from(QStringLiteral("applicators"))
            .select()
            .eq(QStringLiteral("company_id"), owner.companyId);
    };

    // Descending unless asked, nulls last either way; the second column orders within the first.
    EXPECT_EQ(
        names(runTask(query().order(QStringLiteral("manufacturer")).order(QStringLiteral("name"), true).execute())),
        (QStringList{QStringLiteral("Alfa"), QStringLiteral("Gamma"), QStringLiteral("Beta"),
                     QStringLiteral("Delta (2, nowy)")}));
    // Ascending by manufacturer gives Nordson (Gamma), then Wagner (Alfa), then the two nulls,
    // which the descending name puts as Delta before Beta.
    EXPECT_EQ(
        names(runTask(query().order(QStringLiteral("manufacturer"), true).order(QStringLiteral("name")).execute())),
        (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alfa"), QStringLiteral("Delta (2, nowy)"),
                     QStringLiteral("Beta")}));
    EXPECT_EQ(names(runTask(query().order(QStringLiteral("name")).execute())).first(), QStringLiteral("Gamma"));
    // The pattern asks for names ending in "a"; "Delta (2, nowy)" ends in a parenthesis and stays
    // out.
    EXPECT_EQ(
        names(runTask(
            query().like(QStringLiteral("name"), QStringLiteral("%a")).order(QStringLiteral("name"), true).execute())),
        (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    // The name with the comma has to arrive as one value; split at the comma, it would match
    // nothing.
    EXPECT_EQ(names(runTask(query()
                                .in(QStringLiteral("name"), {QStringLiteral("Beta"), QStringLiteral("Delta (2, nowy)")})
                                .order(QStringLiteral("name"), true)
                                .execute())),
              (QStringList{QStringLiteral("Beta"), QStringLiteral("Delta (2, nowy)")}));
    EXPECT_EQ(runTask(query().is(QStringLiteral("manufacturer"), RestQuery::IsValue::Null).execute()).size(), 2u);
    // Four rows less the one skipped leave three, of which the limit lets two through.
    EXPECT_EQ(runTask(query().order(QStringLiteral("name"), true).limit(2).offset(1).execute()).size(), 2u);
    // Delta matches by its name and Alfa by its manufacturer, so either condition is enough, while
    // the company filter of query() still applies.
    EXPECT_EQ(names(runTask(query()
                                .orFilter({RestCondition::eq(QStringLiteral("name"), QStringLiteral("Delta (2, nowy)")),
                                           RestCondition::eq(QStringLiteral("manufacturer"), QStringLiteral("Wagner"))})
                                .order(QStringLiteral("name"), true)
                                .execute())),
              (QStringList{QStringLiteral("Alfa"), QStringLiteral("Delta (2, nowy)")}));

    const QString alfaId = text(rows[0]["id"]);
    const auto alfa = runTask(query().eq(QStringLiteral("id"), alfaId).single());
    ASSERT_TRUE(alfa.has_value());
    EXPECT_EQ((*alfa)["name"], "Alfa");
    const QString missing = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // For a row that does not exist, single() gives nothing just like maybeSingle(), and does not
    // throw.
    EXPECT_EQ(runTask(query().eq(QStringLiteral("id"), missing).single()), std::nullopt);
    EXPECT_EQ(runTask(query().eq(QStringLiteral("id"), missing).maybeSingle()), std::nullopt);

    // Writes: upsert on the key, update returning the id, delete.
    Json changed = rows[0];
    // The id is unchanged, so the upsert replaces the row; a plain insert would fail on the
    // duplicate key.
    changed["name"] = "Alfa 2";
    runTask(owner.client->from(QStringLiteral("applicators")).upsert(changed).execute());
    EXPECT_EQ((*runTask(query().eq(QStringLiteral("id"), alfaId).single()))["name"], "Alfa 2");
    // Asking for the id back tells whether the update matched a row: an empty result would mean
    // that nothing was changed.
    const auto updated = runTask(owner.client->from(QStringLiteral("applicators"))
                                     .update(Json{{"notes", "serwis 2025"}})
                                     .eq(QStringLiteral("id"), alfaId)
                                     .select(QStringLiteral("id"))
                                     .maybeSingle());
    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(text((*updated)["id"]), alfaId);
    runTask(owner.client->from(QStringLiteral("applicators")).remove().eq(QStringLiteral("id"), alfaId).execute());
    EXPECT_EQ(runTask(query().eq(QStringLiteral("id"), alfaId).maybeSingle()), std::nullopt);
}

TEST_F(TestBackendClient, RestErrorCodeAndMessageReachTheCaller)
{
    Owner owner = ownerWithCompany(QStringLiteral("Lakiernia Duplikat"));
    const Json row = applicator(owner, "Jeden", nullptr);
    runTask(owner.client->from(QStringLiteral("applicators")).insert(row).execute());
    // The same id twice breaks the primary key. The HTTP status and the database's own code 23505
    // both have to reach the caller, since either may be used to recognise a duplicate.
    const BackendError duplicate =
        backendErrorOf(owner.client->from(QStringLiteral("applicators")).insert(row).execute());
    EXPECT_EQ(duplicate.kind(), BackendErrorKind::Rest);
    EXPECT_EQ(duplicate.httpStatus(), 409);
    EXPECT_EQ(duplicate.code(), QStringLiteral("23505"));
    EXPECT_TRUE(duplicate.message().contains(QStringLiteral("duplicate key"))) << duplicate.message().toStdString();
}

// arrange plans the fault for requests under the given path. closedPort changes the address
// instead, and network is the verdict expected from isNetworkError().
struct FaultCase {
    const char* name;
    std::function<void(const QString& pathPrefix)> arrange;
    bool closedPort;
    bool network;
};

TEST_F(TestBackendClient, NetworkErrorOnlyWhenTheServerWasNotReached)
{
    Owner owner = ownerWithCompany(QStringLiteral("Lakiernia Awarie"));
    const QString prefix = QStringLiteral("/rest/v1/applicators");
    // A connection dropped after the commit counts as a network error as well, so such an error
    // does not prove that nothing was written. The 403 is an answer from the server and therefore
    // no network error.
    const FaultCase cases[] = {
        {"ClosedPort", [](const QString&) {}, true, true},
        {"StallPastTheLimit", [](const QString& p) { backend().stallNext(1, 5000, p); }, false, true},
        {"ConnectionDroppedAfterCommit", [](const QString& p) { backend().dropNextAfterCommit(1, p); }, false, true},
        {"RestRefusal",
         [](const QString& p) {
             backend().failNext(1, 403, QStringLiteral("42501"),
                                QStringLiteral("permission denied for table applicators"), p);
         },
         false, false},
    };
    for (const auto& c : cases) {
        // Takes away whatever the previous case left unused, so that each case meets only its own
        // fault.
        backend().resetFaults();
        c.arrange(prefix);
        // Declared outside the condition, because client may point to it until the request below
        // has ended.
        std::unique_ptr<BackendClient> closed;
        BackendClient* client = owner.client.get();
        if (c.closedPort) {
            closed = std::make_unique<BackendClient>(BackendSettings{backend().closedPortUrl(), backend().apiKey()});
            client = closed.get();
        }
        // The limit of 2 seconds is shorter than the planned stall of 5000 ms, so in that case it
        // is the limit that ends the request.
        const std::exception_ptr failure = failureOf(withBackendTimeLimit(
            client->from(QStringLiteral("applicators")).insert(applicator(owner, "Awaria", nullptr)).execute(),
            std::chrono::seconds(2)));
        // Without a failure the insert went through, and there would be no error to classify.
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(isNetworkError(failure), c.network) << c.name;
    }
}

TEST_F(TestBackendClient, StorageUploadSignedLinkAndDownload)
{
    Owner owner = ownerWithCompany(QStringLiteral("Lakiernia Logo"));
    const QString path = owner.companyId + QStringLiteral("/logo.png");
    // The PNG signature followed by filler: enough for a test that compares bytes and never
    // decodes the picture.
    const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1000, 'x');
    StorageUploadOptions options;
    options.upsert = true;
    // The first upload creates the file and the second replaces it, which upsert allows. The added
    // "2" tells the two versions apart when they are read back.
    runTask(owner.client->storage().upload(QStringLiteral("company-assets"), path, bytes, options));
    runTask(owner.client->storage().upload(QStringLiteral("company-assets"), path, bytes + "2", options));

    const QString link = runTask(owner.client->storage().createSignedUrl(QStringLiteral("company-assets"), path, 3600));
    // The link has to come back complete, with the backend's address, because it is fetched below
    // just as it is.
    EXPECT_TRUE(link.startsWith(backend().baseUrl() + QStringLiteral("/storage/v1/"))) << link.toStdString();
    EXPECT_EQ(runTask(owner.client->fetch(QUrl(link))), bytes + "2");
    EXPECT_EQ(runTask(owner.client->storage().download(QStringLiteral("company-assets"), path)), bytes + "2");

    StorageUploadOptions noOverwrite;
    // Without upsert an upload to a path already in use is refused and leaves an error of the
    // Storage kind.
    const BackendError exists =
        backendErrorOf(owner.client->storage().upload(QStringLiteral("company-assets"), path, bytes, noOverwrite));
    EXPECT_EQ(exists.kind(), BackendErrorKind::Storage);
}

TEST_F(TestBackendClient, RpcCallGivesTheFunctionsAnswer)
{
    Owner owner = ownerWithCompany(QStringLiteral("Lakiernia RPC"));
    // Arguments go by the name of the function's parameter, and the answer is the function's own
    // JSON. The new company has a single member, its owner.
    const Json members = runTask(owner.client->rpc(QStringLiteral("list_company_members_for_management"),
                                                   Json{{"target_company_id", owner.companyId.toStdString()}}));
    ASSERT_TRUE(members.is_array());
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]["role"], "owner");
    EXPECT_EQ(text(members[0]["user_id"]), owner.userId);
}

TEST_F(TestBackendClient, StaffAccountFunctionCreatesTheWorkerAccount)
{
    Owner owner = ownerWithCompany(QStringLiteral("Lakiernia Kadry"));
    const QString code = QStringLiteral("ABCDEFGH23");
    // The invitation is put straight into the database, so this test does not depend on how the
    // program creates one.
    backend().sql(
        QStringLiteral("insert into public.company_invites (code, company_id, role) values ($1, $2::uuid, 'worker')"),
        Json::array({code.toStdString(), owner.companyId.toStdString()}));
    // This client has not signed in: a worker has no account before the function makes one.
    auto worker = newClient();
    const Json body{{"invite_code", code.toStdString()},
                    {"display_name", "Jan Nowak"},
                    {"pin", "123456"},
                    {"accepted_terms", true},
                    {"accepted_privacy", true}};
    const FunctionReply reply = runTask(worker->functions().invoke(QStringLiteral("staff-account"), body));
    EXPECT_GE(reply.status, 200);
    EXPECT_LT(reply.status, 300);

    // The worker never types an address: it is built from the code in lower case, here starting
    // "staff-abcdefgh23@". The password keeps the code's upper case and adds a colon and the PIN.
    // Both have to be built the way the function builds them, or the sign-in fails.
    const QString email =
        QStringLiteral("staff-") + code.toLower() + QLatin1Char('@') + QString::fromUtf8(build::staffDomain);
    const QString workerPassword = QString::fromUtf8(build::workerPasswordPrefix) + code + QStringLiteral(":123456");
    const AuthSession session = runTask(worker->auth().signInWithPassword(email, workerPassword));
    EXPECT_EQ(session.user.userMetadata.value("staff_account", false), true);

    // The same code a second time and a code with no invitation are told apart by the "error" text
    // in the answer's details.
    const BackendError again = backendErrorOf(worker->functions().invoke(QStringLiteral("staff-account"), body));
    EXPECT_EQ(again.kind(), BackendErrorKind::Function);
    EXPECT_EQ(again.detailsJson().value("error", ""), "staff_account_exists");
    Json unknown = body;
    unknown["invite_code"] = "ZZZZZZZZZZ";
    EXPECT_EQ(backendErrorOf(worker->functions().invoke(QStringLiteral("staff-account"), unknown))
                  .detailsJson()
                  .value("error", ""),
              "invite_invalid_or_expired");
}

TEST_F(TestBackendClient, RealtimeEventArrivesForTheMembersCompanyOnly)
{
    Owner a = ownerWithCompany(QStringLiteral("Firma Realtime A"));
    Owner b = ownerWithCompany(QStringLiteral("Firma Realtime B"));
    RealtimeChannel* channel = a.client->channel(QStringLiteral("powder-shop-") + a.companyId);
    // One channel listens to three tables, with each listener narrowed to a's company.
    for (const char* table : {"order_items", "applicators", "coating_runs"}) {
        channel->onPostgresChanges({QStringLiteral("*"), QStringLiteral("public"), QString::fromLatin1(table),
                                    QStringLiteral("company_id=eq.") + a.companyId});
    }
    // Both waiters are attached before subscribe(), so that no signal can come before there is
    // something to catch it.
    test::SignalWaiter subscribed(channel, &RealtimeChannel::subscribed);
    test::SignalWaiter changes(channel, &RealtimeChannel::changeReceived);
    channel->subscribe();
    // A row inserted before the subscription stands might bring no event, so the test goes on only
    // once it is confirmed.
    ASSERT_TRUE(subscribed.waitFor(1));

    // The other company's row goes in first: if its event came through, it would most likely be
    // the first one received and fail the id check below.
    runTask(b.client->from(QStringLiteral("applicators")).insert(applicator(b, "Cudzy", nullptr)).execute());
    const Json own = applicator(a, "Własny", "Wagner");
    runTask(a.client->from(QStringLiteral("applicators")).insert(own).execute());
    ASSERT_TRUE(changes.waitFor(1));
    const auto change = changes[0][0].value<RealtimeChange>();
    EXPECT_EQ(change.schema, QStringLiteral("public"));
    EXPECT_EQ(change.table, QStringLiteral("applicators"));
    EXPECT_EQ(change.type, QStringLiteral("INSERT"));
    EXPECT_EQ(change.record["id"], own["id"]);
    EXPECT_EQ(text(change.record["company_id"]), a.companyId);
    // Goes over whatever has arrived by now, so a foreign row behind the first event is noticed
    // too.
    for (const auto& args : changes)
        EXPECT_EQ(text(args[0].value<RealtimeChange>().record["company_id"]), a.companyId);
    a.client->removeChannel(channel);
}

} // namespace
