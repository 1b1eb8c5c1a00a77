// Installation appointments against the local backend: a device schedules offline and its change arrives once; a
// change from another device is a conflict that the comparison resolves by taking the server's copy; large sets
// arrive in pages; the save function refuses other companies, members without own production and bad details.

#include "support/InstallationFixtures.h"
#include "support/InstallationServerRows.h"
#include "support/LocalZone.h"
#include "support/RecordingProxy.h"
#include "support/TwoSidedStoreTest.h"

#include "backend/RestQuery.h"
#include "store/InstallationStore.h"

#include <QUrlQuery>

namespace tinctoria::test {
namespace {

// Limits the injected faults to the save call. Without it, a read made in the same sync pass could
// use up the fault and the save would go through.
const QString saveFunction = QStringLiteral("/rest/v1/rpc/save_installation_appointment");

// The company's rows as the signed-in member of the store reads them.
Json readableRows(AppStore& store, const QString& company)
{
    // The read goes through the store's backend client, so the server applies the rights of
    // whoever is signed in. An empty answer therefore means the rows are not visible, not that
    // they don't exist.
    RestQuery query = store.backend().from(QStringLiteral("installation_appointments"));
    query.select().eq(QStringLiteral("company_id"), company);
    return runTask(query.execute());
}

// The store's appointments and the server's are compared as whole lists. Faults are injected on
// the save function to create queued, repeated and conflicting changes, and saveRefusal() calls
// that function directly, past the store's queue, to test the server's own rules.
class TestBackendInstallations : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        // Each test starts with one own-production order and no appointment for it.
        m_orderId = insertInternalOrder(m_companyId, QStringLiteral("PW/1/2026"));
    }

    // ---- the remote side ---------------------------------------------------------------------------------------

    static QString insertInternalOrder(const QString& company, const QString& number, bool internal = true)
    {
        const QString id = newId();
        // The flag is passed as text and cast in the statement. With internal set to false the
        // result is a customer's order, which the save function refuses.
        server().sql(QStringLiteral("insert into public.orders (id, company_id, order_number, is_internal) values "
                                    "($1::uuid, $2::uuid, $3, $4::boolean)"),
                     {utf8(id), utf8(company), utf8(number), internal ? "true" : "false"});
        return id;
    }

    QList<InstallationAppointment> serverAppointments() const
    {
        return serverInstallationAppointments(server(), m_companyId);
    }

    static QList<InstallationAppointment> localAppointments(AppStore& store)
    {
        QList<InstallationAppointment> out = store.installationsWorkspace().records();
        // Sorting by order id removes any dependence on the order in which the store keeps its
        // records.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.orderId < b.orderId; });
        return out;
    }

    // ---- the local side ----------------------------------------------------------------------------------------

    InstallationAppointment edited(AppStore& store, int startHour, const QString& crew = QStringLiteral("Ekipa A"))
    {
        InstallationAppointment appointment =
            appointmentAt(m_orderId, localTime(2026, 3, 5, startHour), localTime(2026, 3, 5, startHour + 2), crew);
        // An edit has to carry the revision it starts from, because that becomes the base the
        // server compares with its own. With none stored, this is the first save and the base is
        // 0.
        if (const auto stored = store.installationsWorkspace().appointmentForOrder(m_orderId))
            appointment.revision = stored->revision;
        return appointment;
    }

    static QString saveRefusal(AppStore& store, const Json& params)
    {
        // Acceptance is also returned as text, so each call can be checked with one comparison.
        // The refusals are short codes such as installation_conflict.
        try {
            runTask(store.backend().rpc(QStringLiteral("save_installation_appointment"), params));
        } catch (const BackendError& error) {
            return error.message();
        }
        return QStringLiteral("(przyjęto)");
    }

    // Every call gets a new mutation id, so the server can't take it for a repeat of an earlier
    // call. The base is the revision the caller believes is current.
    Json saveParams(const QString& company, const QString& order, int base, const Json& details) const
    {
        return Json{{"p_company", utf8(company)},
                    {"p_order", utf8(order)},
                    {"p_base_revision", base},
                    {"p_mutation", utf8(newId())},
                    {"p_details", details}};
    }

    // Valid details from which the refusal cases are made by changing one field at a time.
    Json goodDetails() const
    {
        return appointmentAt(m_orderId, localTime(2026, 3, 5, 9), localTime(2026, 3, 5, 11)).toDetails();
    }

    LocalZone m_zone;
    QString m_orderId;
};

TEST_F(TestBackendInstallations, AnOfflineSaveWaitsOnTheDeviceAndArrivesOnce)
{
    const QString session = savedSession();
    {
        // The device is opened online first so that owner.json holds the order; the offline store
        // below can only load it from there.
        AppStore& online = openDevice(m_owner, QStringLiteral("owner.json"));
        ASSERT_EQ(online.data().orders.size(), 1);
        // The device is disposed of before the same data file is opened again.
        online.dispose();
    }
    {
        auto* client = new BackendClient(BackendSettings{server().closedPortUrl(), server().apiKey()});
        auto offline = std::make_unique<AppStore>(m_folder.filePath(QStringLiteral("owner.json")), client);
        runTask(offline->loadLocalData());
        runTask(offline->backend().auth().restoreSession(session));
        InstallationStore& installations = offline->installationsWorkspace();
        // The save doesn't throw when the server can't be reached. The change stays on the device
        // as pending, and the failure shows only in the sync message.
        runTask(installations.saveAppointment(edited(*offline, 9)));
        EXPECT_TRUE(installations.hasPendingFor(m_orderId));
        EXPECT_EQ(installations.syncMessage(), InstallationStore::syncFailedMessage);
        // The check above compares with the constant; this one fixes the wording the user sees, so
        // a changed text is noticed.
        EXPECT_EQ(installations.syncMessage(),
                  QStringLiteral("Nie zsynchronizowano montażów. Zmiany pozostają na tym urządzeniu; sprawdź "
                                 "połączenie i konfigurację modułu."));
        EXPECT_TRUE(serverAppointments().isEmpty());
        offline->dispose();
    }

    // Back online, the answer of the first send is lost after the server applied it; the resend, with the same
    // mutation, is applied once.
    server().dropNextAfterCommit(1, saveFunction);
    AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"));
    InstallationStore& installations = owner.installationsWorkspace();
    // The device still counts the change as pending although the server already holds it at
    // revision 1. This is the state in which a resend could apply it twice.
    EXPECT_EQ(installations.pendingCount(), 1);
    EXPECT_EQ(installations.syncMessage(), InstallationStore::syncFailedMessage);
    ASSERT_EQ(serverAppointments().size(), 1);
    EXPECT_EQ(serverAppointments()[0].revision, 1);

    // The resend still has base 0 while the server is at revision 1, which for a new mutation
    // would be a conflict. The repeated mutation id makes the server accept it without raising the
    // revision.
    runTask(installations.syncExclusive());
    EXPECT_EQ(installations.pendingCount(), 0);
    EXPECT_FALSE(installations.syncMessage().has_value());
    ASSERT_EQ(serverAppointments().size(), 1);
    EXPECT_EQ(serverAppointments()[0].revision, 1) << "applied once";
    EXPECT_EQ(localAppointments(owner), serverAppointments());
}

TEST_F(TestBackendInstallations, TwoSavesWhileOfflineLeaveTheNewerLocalCopyUntilBothAreSent)
{
    AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"));
    InstallationStore& installations = owner.installationsWorkspace();
    // The first send is refused for a moment, so both saves queue; the next pass sends them in order.
    server().failNext(2, 503, {}, QStringLiteral("niedostępny"), saveFunction);
    runTask(installations.saveAppointment(edited(owner, 9)));
    runTask(installations.saveAppointment(edited(owner, 13, QStringLiteral("Ekipa B"))));
    ASSERT_EQ(installations.outbox().size(), 2);
    // The second save counts on the first being accepted: the first has base 0 and leaves the
    // local copy at revision 1, which edited() reads and passes on as base 1. Sent in order, they
    // take the server to revision 1 and then 2; in the other order, base 1 would not match.
    EXPECT_EQ(installations.outbox()[0]["base"], 0);
    EXPECT_EQ(installations.outbox()[1]["base"], 1);

    runTask(installations.syncExclusive());
    EXPECT_TRUE(installations.outbox().isEmpty());
    ASSERT_EQ(serverAppointments().size(), 1);
    EXPECT_EQ(serverAppointments()[0].revision, 2);
    EXPECT_EQ(serverAppointments()[0].crew, QStringLiteral("Ekipa B"));
    EXPECT_EQ(localAppointments(owner), serverAppointments());
}

TEST_F(TestBackendInstallations, AChangeFromAnotherDeviceIsAConflictThatTheServerCopyResolves)
{
    const Person member = createPerson(QStringLiteral("monter"));
    // Saving needs both rights. The last test shows that a member lacking either one is refused.
    addMember(m_companyId, member, QStringLiteral("worker"),
              Json{{"can_manage_internal_production", true}, {"can_edit_orders", true}});
    AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"));
    AppStore& other = openDevice(member, QStringLiteral("member.json"));
    runTask(owner.installationsWorkspace().saveAppointment(edited(owner, 9)));
    // The other device must have revision 1 before it edits, or its save would not start from the
    // server's current state.
    syncOnce(other);
    ASSERT_EQ(localAppointments(other), serverAppointments());

    // Both edit revision 1; the member's device is first.
    server().failNext(1, 503, {}, QStringLiteral("niedostępny"), saveFunction);
    runTask(owner.installationsWorkspace().saveAppointment(edited(owner, 10, QStringLiteral("Ekipa właściciela"))));
    runTask(other.installationsWorkspace().saveAppointment(edited(other, 14, QStringLiteral("Ekipa monterów"))));
    ASSERT_EQ(serverAppointments()[0].revision, 2);

    InstallationStore& installations = owner.installationsWorkspace();
    // The owner's queued change now arrives with base 1 against revision 2. The server refuses it,
    // and the change stays on the device instead of being dropped.
    runTask(installations.syncExclusive());
    EXPECT_EQ(installations.syncMessage(), InstallationStore::conflictMessage);
    EXPECT_EQ(installations.syncMessage(),
              QStringLiteral("Ten montaż zmieniono na innym urządzeniu. Zachowano Twoją wersję lokalną. Porównaj ją "
                             "z zapisem serwera."));
    ASSERT_TRUE(installations.hasPendingFor(m_orderId));
    EXPECT_EQ(installations.appointmentForOrder(m_orderId)->crew, QStringLiteral("Ekipa właściciela"));

    // A stale comparison is refused; the current one takes the server's copy.
    const qint64 shown = installations.appointmentForOrder(m_orderId)->revision;
    // Any other revision throws and leaves the pending change in place, so the call with the right
    // one still works afterwards.
    EXPECT_THROW(runTask(installations.useServerVersion(m_orderId, shown + 1)), StateError);
    runTask(installations.useServerVersion(m_orderId, shown));
    EXPECT_FALSE(installations.hasPendingFor(m_orderId));
    EXPECT_FALSE(installations.syncMessage().has_value());
    EXPECT_EQ(installations.appointmentForOrder(m_orderId)->crew, QStringLiteral("Ekipa monterów"));
    EXPECT_EQ(localAppointments(owner), serverAppointments());
    // The other device needs no further sync: its own save is the version the server kept.
    EXPECT_EQ(localAppointments(other), serverAppointments());
}

TEST_F(TestBackendInstallations, ALargeSetArrivesInPagesOf500)
{
    // 1,234 own-production orders with an appointment each, written straight into the server.
    server().sql(QStringLiteral("with o as (insert into public.orders (id, company_id, order_number, is_internal) "
                                "select gen_random_uuid(), $1::uuid, 'PW/' || n, true from generate_series(1, 1233) n "
                                "returning id) "
                                "insert into installation_appointments (company_id, order_id, revision, details) "
                                "select $1::uuid, o.id, 1, $2::jsonb from o"),
                 {utf8(m_companyId), goodDetails().dump()});
    // The order made in SetUp() gets the last appointment, which brings the total to 1,234.
    server().sql(QStringLiteral("insert into installation_appointments (company_id, order_id, revision, details) "
                                "values ($1::uuid, $2::uuid, 1, $3::jsonb)"),
                 {utf8(m_companyId), utf8(m_orderId), goodDetails().dump()});

    RecordingProxy proxy(server().baseUrl());
    AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"), proxy.baseUrl());
    EXPECT_EQ(owner.installationsWorkspace().records().size(), 1234);
    // Opening the device already made requests. Clearing them leaves just one pass to be counted.
    proxy.clear();
    runTask(owner.installationsWorkspace().syncExclusive());
    // This count also needs the orders themselves to be on the device, not only the appointments.
    EXPECT_EQ(owner.installationsWorkspace().appointmentsForVisibleOrders().size(), 1234);

    QList<std::pair<QString, QString>> pages;
    for (const ReceivedRequest& request : proxy.receivedFor("/rest/v1/installation_appointments")) {
        // The request target holds the path and the query together, so it is parsed as a URL
        // before offset and limit are read.
        const QUrlQuery query(QUrl(QString::fromUtf8(request.target)).query());
        pages.append({query.queryItemValue(QStringLiteral("offset")), query.queryItemValue(QStringLiteral("limit"))});
    }
    // Three pages cover the set: 500, 500 and 234 rows. The last one is shorter than the limit, so
    // no request for offset 1500 follows.
    const QList<std::pair<QString, QString>> expected = {{QStringLiteral("0"), QStringLiteral("500")},
                                                         {QStringLiteral("500"), QStringLiteral("500")},
                                                         {QStringLiteral("1000"), QStringLiteral("500")}};
    EXPECT_EQ(pages, expected);
}

TEST_F(TestBackendInstallations, TheSaveFunctionRefusesOtherCompaniesMembersWithoutRightsAndBadDetails)
{
    const Person stranger = createPerson(QStringLiteral("obcy"));
    const QString otherCompany = createCompany(stranger, QStringLiteral("Inna lakiernia"));
    // The next two members each lack one of the two rights, so each right is shown to be required
    // by itself.
    const Person viewer = createPerson(QStringLiteral("bez-produkcji"));
    addMember(m_companyId, viewer, QStringLiteral("worker"),
              Json{{"can_manage_internal_production", false}, {"can_edit_orders", true}});
    const Person reader = createPerson(QStringLiteral("tylko-podglad"));
    addMember(m_companyId, reader, QStringLiteral("worker"),
              Json{{"can_manage_internal_production", true}, {"can_edit_orders", false}});
    const QString customerOrder = insertInternalOrder(m_companyId, QStringLiteral("ZL/1"), false);
    // An appointment at revision 1 exists beforehand, so the calls below with base 1 would be
    // valid for someone with the rights. What refuses them is the caller, not the data.
    server().sql(QStringLiteral("insert into installation_appointments (company_id, order_id, revision, details) "
                                "values ($1::uuid, $2::uuid, 1, $3::jsonb)"),
                 {utf8(m_companyId), utf8(m_orderId), goodDetails().dump()});

    auto strangerStore = makeStore();
    signIn(*strangerStore, stranger);
    EXPECT_EQ(saveRefusal(*strangerStore, saveParams(m_companyId, m_orderId, 1, goodDetails())),
              QStringLiteral("installation_access_denied"));
    // The stranger reads nothing of it either.
    EXPECT_TRUE(readableRows(*strangerStore, m_companyId).empty());
    for (const Person* member : {&viewer, &reader}) {
        auto store = makeStore();
        signIn(*store, *member);
        EXPECT_EQ(saveRefusal(*store, saveParams(m_companyId, m_orderId, 1, goodDetails())),
                  QStringLiteral("installation_access_denied"))
            << member->email.toStdString();
    }
    // Without the right to own production the member can't read the rows either, just like the
    // stranger.
    auto viewerStore = makeStore();
    signIn(*viewerStore, viewer);
    EXPECT_TRUE(readableRows(*viewerStore, m_companyId).empty());

    auto ownerStore = makeStore();
    signIn(*ownerStore);
    // No direct writes, whatever the right.
    EXPECT_EQ(readableRows(*ownerStore, m_companyId).size(), 1u);
    // The owner sees the row and may change it through the function, yet a direct update of the
    // table has to fail with an error.
    RestQuery write = ownerStore->backend().from(QStringLiteral("installation_appointments"));
    write.update(Json{{"revision", 9}}).eq(QStringLiteral("company_id"), m_companyId);
    EXPECT_THROW(runTask(write.execute()), BackendError);
    // The owner doesn't belong to the other company, so the full rights held in their own company
    // don't help here.
    EXPECT_EQ(saveRefusal(*ownerStore, saveParams(otherCompany, m_orderId, 1, goodDetails())),
              QStringLiteral("installation_access_denied"));
    // Base 0 is correct for an order with no appointment, which leaves the kind of order as the
    // reason for refusal.
    EXPECT_EQ(saveRefusal(*ownerStore, saveParams(m_companyId, customerOrder, 0, goodDetails())),
              QStringLiteral("installation_order_invalid"));
    // Base 0 claims that no appointment exists, while the server already has revision 1.
    EXPECT_EQ(saveRefusal(*ownerStore, saveParams(m_companyId, m_orderId, 0, goodDetails())),
              QStringLiteral("installation_conflict"));
    Json longNotes = goodDetails();
    longNotes["notes"] = std::string(4001, 'x');
    Json backwards = goodDetails();
    // Equal times are enough to be refused: the end has to come after the start, not merely avoid
    // preceding it.
    backwards["end"] = backwards["start"];
    Json blank = goodDetails();
    // A name made only of spaces counts as missing.
    blank["customerName"] = "   ";
    Json unknownStatus = goodDetails();
    unknownStatus["status"] = "postponed";
    // The base is the current revision in all four cases, so only the changed field can cause the
    // refusal. The details are added to the failure text to show which case it was.
    for (const Json& details : {longNotes, backwards, blank, unknownStatus})
        EXPECT_EQ(saveRefusal(*ownerStore, saveParams(m_companyId, m_orderId, 1, details)),
                  QStringLiteral("installation_details_invalid"))
            << details.dump();
    // None of the refused calls left a trace: there is still one appointment, at revision 1.
    EXPECT_EQ(serverAppointments().size(), 1);
    EXPECT_EQ(serverAppointments()[0].revision, 1);
    // The same arguments that were refused for the other members are accepted from the owner,
    // which confirms that those refusals came from missing rights. The accepted save raises the
    // revision from 1 to 2.
    EXPECT_EQ(saveRefusal(*ownerStore, saveParams(m_companyId, m_orderId, 1, goodDetails())),
              QStringLiteral("(przyjęto)"));
    EXPECT_EQ(serverAppointments()[0].revision, 2);
}

} // namespace
} // namespace tinctoria::test
