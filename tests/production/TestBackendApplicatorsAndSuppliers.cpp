// The suppliers directory and the applicators register against the local backend: changes made offline arrive once,
// members without the inventory right and members of other companies are refused by the server, and the server
// refuses a seventh applicator that two devices added while offline. Every test ends by comparing both sides.

#include "support/TwoSidedStoreTest.h"

#include "production/ApplicatorActions.h"

#include "base/ActionErrorMessage.h"

namespace tinctoria::test {
namespace {

class TestBackendApplicatorsAndSuppliers : public TwoSidedStoreTest {
protected:
    static Applicator applicator(const QString& name, const QString& model)
    {
        Applicator out;
        out.id = generateUuid();
        out.name = name;
        out.model = model;
        return out;
    }

    static WorkshopSupplier supplier(const QString& name)
    {
        WorkshopSupplier out;
        out.id = generateUuid();
        out.name = name;
        out.category = QStringLiteral("Taśmy i maskowanie");
        out.phone = QStringLiteral("600 100 200");
        return out;
    }

    QStringList serverNames(const char* table) const
    {
        QStringList names;
        const Json rows =
            server().sql(QStringLiteral("select name from public.%1 where company_id = $1::uuid order by name")
                             .arg(QLatin1String(table)),
                         {utf8(m_companyId)});
        for (const Json& row : rows)
            names.append(text(row.at("name")));
        return names;
    }

    static QStringList applicatorNames(const AppStore& store)
    {
        QStringList names;
        for (const Applicator& entry : store.data().applicators)
            names.append(entry.name);
        names.sort();
        return names;
    }

    static QStringList supplierNames(const AppStore& store)
    {
        QStringList names;
        for (const WorkshopSupplier& entry : store.data().workshopSuppliers)
            names.append(entry.name);
        names.sort();
        return names;
    }

    // A store whose server cannot be reached, signed in with the owner's saved session.
    AppStore& offlineStore(const QString& session)
    {
        AppStore& store = keep(makeStore(LocalBackend::instance().closedPortUrl()));
        seedDataFile(store);
        runTask(store.backend().auth().restoreSession(session));
        return store;
    }

    // A device of the owner with a data file of its own, loaded from it (seeded with the membership when new).
    std::unique_ptr<AppStore> deviceStore(const QString& file, const QString& baseUrl) const
    {
        if (!QFile::exists(file)) {
            QFile seed(file);
            EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
            seed.write(json::dump(Json{{"companyId", utf8(m_companyId)},
                                       {"companyName", "Lakiernia testowa"},
                                       {"memberUserId", utf8(m_ownerId)},
                                       {"memberRole", "owner"}}));
        }
        auto store = makeAppStore(file, new BackendClient(BackendSettings{baseUrl, server().apiKey()}));
        runTask(store->loadLocalData());
        return store;
    }

    // A member of the owner's workshop (or another) on this device, signed in.
    AppStore& memberStore(const Person& person, const QString& role)
    {
        AppStore& store = keep(makeStore());
        seedDataFile(store, Json{{"memberUserId", utf8(person.id)}, {"memberRole", utf8(role)}});
        signIn(store, person);
        return store;
    }
};

TEST_F(TestBackendApplicatorsAndSuppliers, FirmAndApplicatorSavedOfflineArriveOnce)
{
    const QString session = savedSession();
    const WorkshopSupplier tapes = supplier(QStringLiteral("Tesa Polska"));
    const Applicator gun = applicator(QStringLiteral("Wagner"), QStringLiteral("Sprint XE"));
    {
        AppStore& offline = offlineStore(session);
        EXPECT_EQ(runTask(offline.saveWorkshopSupplier(tapes)), std::nullopt);
        EXPECT_EQ(runTask(addApplicatorAction(offline, gun)), std::nullopt);
        EXPECT_EQ(offline.data().pendingOperations.size(), 2);
        EXPECT_TRUE(serverNames("workshop_suppliers").isEmpty());
        offline.dispose();
    }

    AppStore& online = keep(makeStore());
    runTask(online.loadLocalData());
    signIn(online);
    runTask(online.flushPendingOperations());
    // A second replay and a refresh change nothing: both writes are upserts of the device's ids.
    runTask(online.flushPendingOperations());
    syncOnce(online);

    EXPECT_TRUE(online.data().pendingOperations.isEmpty());
    EXPECT_EQ(serverNames("workshop_suppliers"), QStringList{tapes.name});
    EXPECT_EQ(serverNames("applicators"), QStringList{gun.name});
    EXPECT_EQ(supplierNames(online), serverNames("workshop_suppliers"));
    EXPECT_EQ(applicatorNames(online), serverNames("applicators"));
    ASSERT_EQ(online.data().applicators.size(), 1);
    EXPECT_EQ(online.data().applicators.first(), gun);
    ASSERT_EQ(online.data().workshopSuppliers.size(), 1);
    EXPECT_EQ(online.data().workshopSuppliers.first(), tapes);
}

TEST_F(TestBackendApplicatorsAndSuppliers, WorkerWithoutInventoryRightAndOtherCompanyAreRefused)
{
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"),
              Json{{"can_manage_inventory", false}, {"can_edit_orders", true}});
    const Person stranger = createPerson(QStringLiteral("stranger"));
    createCompany(stranger, QStringLiteral("Inna lakiernia"));

    for (const auto& [person, role] :
         {std::pair{worker, QStringLiteral("worker")}, std::pair{stranger, QStringLiteral("owner")}}) {
        AppStore& store = memberStore(person, role);
        const std::optional<QString> supplierRefusal =
            runTask(store.saveWorkshopSupplier(supplier(QStringLiteral("Obca firma"))));
        const std::optional<QString> applicatorRefusal =
            runTask(addApplicatorAction(store, applicator(QStringLiteral("Obcy"), QStringLiteral("X"))));
        EXPECT_TRUE(supplierRefusal.has_value()) << person.email.toStdString();
        EXPECT_TRUE(applicatorRefusal.has_value()) << person.email.toStdString();
        EXPECT_TRUE(store.data().pendingOperations.isEmpty()) << "a refusal is not kept for a replay";
    }
    EXPECT_TRUE(serverNames("workshop_suppliers").isEmpty());
    EXPECT_TRUE(serverNames("applicators").isEmpty());

    // The owner's device then sees the workshop as the server keeps it.
    AppStore& owner = keep(makeStore());
    seedDataFile(owner);
    signIn(owner);
    syncOnce(owner);
    EXPECT_TRUE(owner.data().applicators.isEmpty());
    EXPECT_TRUE(owner.data().workshopSuppliers.isEmpty());
}

TEST_F(TestBackendApplicatorsAndSuppliers, SeventhApplicatorOfTwoOfflineDevicesIsRefusedByTheServer)
{
    const QString session = savedSession();
    // Each device passes its own check of six: three on the first, four on the second.
    const QList<QList<Applicator>> devices{
        {applicator(QStringLiteral("A1"), QStringLiteral("m1")), applicator(QStringLiteral("A2"), QStringLiteral("m2")),
         applicator(QStringLiteral("A3"), QStringLiteral("m3"))},
        {applicator(QStringLiteral("B1"), QStringLiteral("m4")), applicator(QStringLiteral("B2"), QStringLiteral("m5")),
         applicator(QStringLiteral("B3"), QStringLiteral("m6")),
         applicator(QStringLiteral("B4"), QStringLiteral("m7"))}};
    QList<AppStore*> stores;
    for (const QList<Applicator>& added : devices) {
        const QString file = m_folder.filePath(QStringLiteral("device-%1.json").arg(stores.size()));
        {
            auto offline = deviceStore(file, LocalBackend::instance().closedPortUrl());
            runTask(offline->backend().auth().restoreSession(session));
            for (const Applicator& entry : added)
                EXPECT_EQ(runTask(addApplicatorAction(*offline, entry)), std::nullopt);
            EXPECT_EQ(offline->data().pendingOperations.size(), added.size());
            offline->dispose();
        }
        stores.append(&keep(deviceStore(file, server().baseUrl())));
    }

    // The devices come back one after the other and replay what they kept. The second one's last addition would be
    // the seventh: the server refuses it, and like every refused replay it stays first in that device's queue.
    AppStore& first = *stores.first();
    AppStore& second = *stores.last();
    signIn(first);
    runTask(first.flushPendingOperations());
    signIn(second);
    std::exception_ptr failure;
    try {
        runTask(second.flushPendingOperations());
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(actionErrorMessage(failure), QStringLiteral("Możesz zapisać maksymalnie 6 aplikatorów."));

    EXPECT_EQ(serverNames("applicators"),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("B1"),
                           QStringLiteral("B2"), QStringLiteral("B3")}));
    ASSERT_EQ(second.data().pendingOperations.size(), 1);
    EXPECT_EQ(second.data().pendingOperations.first().payload.at("data").at("name"), "B4");
    syncOnce(first);
    EXPECT_TRUE(first.data().pendingOperations.isEmpty());
    EXPECT_EQ(applicatorNames(first), serverNames("applicators"));

    // Sent past the device's own check, the seventh is refused with the register's own words.
    AppStore& full = first;
    const std::optional<QString> refusal =
        runTask(full.addApplicator(applicator(QStringLiteral("C1"), QStringLiteral("m8"))));
    EXPECT_EQ(refusal, QStringLiteral("Możesz zapisać maksymalnie 6 aplikatorów."));
    // Editing an entry of a full register still passes the server.
    Applicator edited = full.data().applicators.first();
    edited.notes = QStringLiteral("po serwisie");
    EXPECT_EQ(runTask(full.updateApplicator(edited)), std::nullopt);
    syncOnce(full);
    EXPECT_EQ(applicatorNames(full), serverNames("applicators"));
    EXPECT_EQ(full.data().applicators.first().notes, QStringLiteral("po serwisie"));
}

} // namespace
} // namespace tinctoria::test
