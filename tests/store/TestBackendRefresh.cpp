// The full refresh against the local backend: what a member's store pulls, the rights it takes, the rerun after a
// local write and the failure texts.

#include "support/TwoSidedStoreTest.h"

#include "backend/RealtimeChannel.h"
#include "backend/RestQuery.h"
#include "records/Applicator.h"

#include <QFile>

namespace tinctoria::test {
namespace {

// The tests set up rows with SQL, let a store pull them with refreshAll and compare its data with
// literal values or with the same query run on the server. seedWorkshop fills the lists for the
// broad test, while the others add just the rows they need. To catch a refresh in the middle, a
// test holds or fails one request by its path, starts the task without waiting for it, acts, and
// then runs the task to its end. The two derived fixtures run one test body over a table of cases,
// one for member rights and one for failures.
class TestBackendRefresh : public TwoSidedStoreTest {
protected:
    // A workshop with rows in every list the refresh reads; sort keys chosen so that the server's insertion order
    // differs from the order the store must show.
    void seedWorkshop()
    {
        const std::string c = utf8(m_companyId);
        auto& db = server();
        // The small letter is deliberate: by code units B is 66, Z is 90 and a is 97, so adam
        // nowak has to come last, where a sort that ignores case would put him first.
        for (const char* name : {"Zenon Kowalski", "adam nowak", "Bartek Lis"})
            db.sql(QStringLiteral("insert into customers (company_id, name) values ($1::uuid, $2)"), {c, name});
        for (const char* ral : {"RAL 9016", "RAL 3020", "RAL 7016"})
            db.sql(QStringLiteral(
                       "insert into powders (company_id, product_name, ral_color) values ($1::uuid, 'Farba', $2)"),
                   {c, ral});
        // Written as 0001, 0003, 0002, while the newest received first is 0003, 0002, 0001.
        // Neither the order of writing nor its reverse gives that result, so only a real sort by
        // received_at passes.
        const char* orders[][2] = {{"ZL/2025/0001", "2025-03-01T10:00:00Z"},
                                   {"ZL/2025/0003", "2025-03-09T10:00:00Z"},
                                   {"ZL/2025/0002", "2025-03-05T10:00:00Z"}};
        for (const auto& [number, receivedAt] : orders) {
            const QString orderId = newId();
            m_orderIds.append(orderId);
            db.sql(QStringLiteral("insert into orders (id, company_id, order_number, received_at) "
                                  "values ($1::uuid, $2::uuid, $3, $4::timestamptz)"),
                   {utf8(orderId), c, number, receivedAt});
            // One statement, three items: they come back in the order they were written.
            db.sql(QStringLiteral("insert into order_items (company_id, order_id, name, area_m2) values "
                                  "($1::uuid, $2::uuid, 'Rama', 1.5), ($1::uuid, $2::uuid, 'Brama', 2), "
                                  "($1::uuid, $2::uuid, 'Altana', 0.5)"),
                   {c, utf8(orderId)});
        }
        for (const char* name : {"Wagner", "Gema", "Nordson"})
            insertApplicator(m_companyId, QString::fromLatin1(name));
        // The run of the first order is dated a day back, so a list with the newest first must
        // show m_orderIds[1] before m_orderIds[0], the reverse of how they were written.
        db.sql(QStringLiteral("insert into coating_runs (company_id, order_id, area_m2, powder_used_kg, created_at) "
                              "values ($1::uuid, $2::uuid, 4, 1.2, now() - interval '1 day'), "
                              "($1::uuid, $3::uuid, 2, 0.6, now())"),
               {c, utf8(m_orderIds[0]), utf8(m_orderIds[1])});
        for (const char* name : {"Tiger", "Akzo"})
            db.sql(QStringLiteral("insert into paint_suppliers (company_id, name) values ($1::uuid, $2)"), {c, name});
        // Sorted by name, the first supplier is Akzo; both purchase orders below are placed with
        // it, so they differ in quantity and age and not in supplier.
        const Json supplier = db.sql(QStringLiteral("select id from paint_suppliers where company_id = $1::uuid "
                                                    "order by name limit 1"),
                                     {c});
        db.sql(QStringLiteral("insert into powder_purchase_orders (company_id, supplier_id, quantity_kg, created_at) "
                              "values ($1::uuid, $2::uuid, 20, now() - interval '2 days'), "
                              "($1::uuid, $2::uuid, 40, now())"),
               {c, supplier[0].at("id")});
        // The preferred one is written last and has the last name, so it comes first only if
        // preferred is sorted before the name. The expected order is C, A, B.
        db.sql(QStringLiteral("insert into workshop_suppliers (company_id, name, preferred) values "
                              "($1::uuid, 'Zakład B', false), ($1::uuid, 'Zakład A', false), "
                              "($1::uuid, 'Zakład C', true)"),
               {c});
        // All three templates get the same configuration, so only the name and the archived flag
        // can explain which of them arrive and in what order.
        const std::string configuration =
            R"({"items": [{"name": "Brama", "quantity": 1, "area_m2": 2.5}], "wheels": false, "stripping": false,
                "cnc": false, "sandblasting": false, "preparation": false, "primer": false, "topcoat": true,
                "clearcoat": false, "painting_mode": "m2", "primer_mode": "m2", "clearcoat_mode": "m2",
                "sandblasting_mode": "m2", "preparation_mode": "m2", "due_days": 7})";
        db.sql(QStringLiteral("insert into order_templates (company_id, name, configuration, archived) values "
                              "($1::uuid, 'Bramy', $2::jsonb, false), ($1::uuid, 'Felgi', $2::jsonb, false), "
                              "($1::uuid, 'Stare', $2::jsonb, true)"),
               {c, configuration});
        // The assignment and the workspace below belong to different orders, 0002 and 0003, so a
        // value filed under the wrong order shows up in the checks.
        db.sql(QStringLiteral("insert into order_assignments (company_id, order_id, assigned_user_id, assigned_name) "
                              "values ($1::uuid, $2::uuid, $3::uuid, 'Właściciel')"),
               {c, utf8(m_orderIds[2]), utf8(m_owner.id)});
        db.sql(QStringLiteral("insert into order_workspace (company_id, order_id, work_status, location, revision) "
                              "values ($1::uuid, $2::uuid, 'in_progress', 'Kabina 2', 3)"),
               {c, utf8(m_orderIds[1])});
        // Only the photo rule is given; the quality rule is left to its default, which the test
        // expects to read as false.
        db.sql(QStringLiteral("insert into order_release_settings (company_id, require_photo) values ($1::uuid, true)"),
               {c});
        // The acceptance is tied to the user and not to the company, so the refresh has to find it
        // by the signed-in person.
        db.sql(QStringLiteral("insert into legal_acceptances (user_id, terms_version, privacy_version, "
                              "optional_product_updates) values ($1::uuid, '1.5-2026-11-15', '1.8-2026-10-31', true)"),
               {utf8(m_owner.id)});
    }

    // Signed in but not refreshed yet, so that a test can attach a counter, hold a request or
    // change the server before the first refresh.
    AppStore& signedInStore()
    {
        AppStore& store = keep(makeStore(server().baseUrl()));
        signIn(store, m_owner);
        return store;
    }

    // Ids in the order the orders were written: index 0 is ZL/2025/0001, 1 is ZL/2025/0003 and 2
    // is ZL/2025/0002. This is not the order in which the store shows them.
    QStringList m_orderIds;
};

// Turns a list of records into one key per record, in list order. A single comparison of the
// result then checks content, order and count together, and a failure prints readable keys instead
// of whole records.
template<typename List, typename Key>
QStringList keysOf(const List& list, Key key)
{
    QStringList keys;
    for (const auto& record : list)
        keys.append(key(record));
    return keys;
}

TEST_F(TestBackendRefresh, OwnerPullsTheWholeWorkshopInTheServersOrder)
{
    seedWorkshop();
    AppStore& store = signedInStore();
    RefreshCounter refreshes(store);

    runTask(store.refreshAll());
    // Events still waiting after the task are handled first, so that work the refresh left for the
    // event loop can show itself before the count of one is checked.
    processPendingEvents();

    EXPECT_EQ(store.syncStatus(), std::nullopt);
    ASSERT_TRUE(store.lastSync().has_value());
    EXPECT_EQ(refreshes.ended(), 1);
    EXPECT_EQ(store.data().companyId, m_companyId);
    EXPECT_EQ(store.data().companyName, QStringLiteral("Lakiernia Testowa"));
    EXPECT_EQ(store.data().memberUserId, m_owner.id);
    const std::string c = utf8(m_companyId);

    // Customers and powders are sorted by the store itself (code units: capitals before small letters).
    EXPECT_EQ(
        keysOf(store.data().customers, [](const Customer& x) { return x.name; }),
        (QStringList{QStringLiteral("Bartek Lis"), QStringLiteral("Zenon Kowalski"), QStringLiteral("adam nowak")}));
    EXPECT_EQ(keysOf(store.data().powders, [](const Powder& x) { return x.ralColor; }),
              (QStringList{QStringLiteral("RAL 3020"), QStringLiteral("RAL 7016"), QStringLiteral("RAL 9016")}));

    // Orders keep the server's order (newest received first), each with its items in the order written.
    EXPECT_EQ(
        keysOf(store.data().orders, [](const Order& x) { return x.number; }),
        (QStringList{QStringLiteral("ZL/2025/0003"), QStringLiteral("ZL/2025/0002"), QStringLiteral("ZL/2025/0001")}));
    for (const Order& order : store.data().orders) {
        EXPECT_EQ(keysOf(order.items, [](const OrderItem& x) { return x.name; }),
                  (QStringList{QStringLiteral("Rama"), QStringLiteral("Brama"), QStringLiteral("Altana")}))
            << order.number.toStdString();
        // Items written by one statement can share the same created_at. The tie is broken by ctid,
        // the physical place of the row in PostgreSQL, which for freshly inserted rows follows the
        // order of writing.
        EXPECT_EQ(keysOf(order.items, [](const OrderItem& x) { return x.id; }),
                  serverIds(QStringLiteral("select id from order_items where order_id = $1::uuid "
                                           "order by created_at, ctid"),
                            {utf8(order.id)}));
    }

    // Table reads, each compared with the same query on the server.
    EXPECT_EQ(keysOf(store.data().applicators, [](const Applicator& x) { return x.id; }),
              serverIds(QStringLiteral("select id from applicators where company_id = $1::uuid order by name"), {c}));
    // The names are given literally as well, because the comparison of ids would also pass if both
    // sides were empty.
    EXPECT_EQ(keysOf(store.data().applicators, [](const Applicator& x) { return x.name; }),
              (QStringList{QStringLiteral("Gema"), QStringLiteral("Nordson"), QStringLiteral("Wagner")}));
    EXPECT_EQ(keysOf(store.data().coatingRecords, [](const CoatingRecord& x) { return x.orderId; }),
              (QStringList{m_orderIds[1], m_orderIds[0]}));
    EXPECT_EQ(keysOf(store.data().paintSuppliers, [](const PaintSupplier& x) { return x.name; }),
              (QStringList{QStringLiteral("Akzo"), QStringLiteral("Tiger")}));
    EXPECT_EQ(keysOf(store.data().powderPurchaseOrders, [](const PowderPurchaseOrder& x) { return x.id; }),
              serverIds(QStringLiteral("select id from powder_purchase_orders where company_id = $1::uuid "
                                       "order by created_at desc"),
                        {c}));
    EXPECT_EQ(keysOf(store.data().workshopSuppliers, [](const WorkshopSupplier& x) { return x.name; }),
              (QStringList{QStringLiteral("Zakład C"), QStringLiteral("Zakład A"), QStringLiteral("Zakład B")}));
    // Advertisements are not limited to a company, so the query takes no parameters. The test
    // writes none itself and compares with whatever the backend holds, including the place of rows
    // that have no display_order.
    EXPECT_EQ(keysOf(store.data().supplierAds, [](const SupplierAd& x) { return x.id; }),
              serverIds(QStringLiteral("select id from supplier_advertisements "
                                       "order by display_order desc nulls last, created_at desc nulls last"),
                        Json::array()));
    // Only the number is compared, and only of active partners. The cast is there because the Json
    // size is unsigned while the Qt list size is signed.
    EXPECT_EQ(store.data().businessPartners.size(),
              qsizetype(server().sql(QStringLiteral("select 1 from business_partners where active")).size()));

    // The second group: templates (not archived, name Z to A), assignments, workspaces and release rules.
    EXPECT_EQ(keysOf(store.data().orderTemplates, [](const OrderTemplate& x) { return x.name; }),
              (QStringList{QStringLiteral("Felgi"), QStringLiteral("Bramy")}));
    // A fatal check, since first() must not be called on an empty list.
    ASSERT_EQ(store.data().orderAssignments.size(), 1);
    EXPECT_EQ(store.data().orderAssignments.first().orderId, m_orderIds[2]);
    ASSERT_EQ(store.data().orderWorkspace.size(), 1);
    // Workspaces are looked up by order id. value() gives a default record for a missing key, so
    // an entry under another id would fail here as an empty location and not as a crash.
    EXPECT_EQ(store.data().orderWorkspace.value(m_orderIds[1]).location, QStringLiteral("Kabina 2"));
    EXPECT_EQ(store.data().orderWorkspace.value(m_orderIds[1]).revision, 3);
    EXPECT_TRUE(store.data().orderReleasePolicy.requirePhoto);
    EXPECT_FALSE(store.data().orderReleasePolicy.requireQuality);
    EXPECT_EQ(store.data().legalAcceptedTermsVersion, QStringLiteral("1.5-2026-11-15"));
    EXPECT_EQ(store.data().legalAcceptedPrivacyVersion, QStringLiteral("1.8-2026-10-31"));
    EXPECT_TRUE(store.data().productUpdatesConsent);

    // What was pulled is in the data file, and the company's change channel is open.
    const Json saved = json::parse([&] {
        // The file is read back from disk and not from the store, so the check covers the saving
        // too. The lambda runs at once and closes the file when it returns.
        QFile file(store.dataFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    EXPECT_EQ(saved.at("orders").size(), 3u);
    EXPECT_EQ(saved.at("customers").size(), 3u);
    ASSERT_NE(store.realtimeChannel(), nullptr);
    EXPECT_EQ(store.realtimeChannel()->name(), QStringLiteral("powder-shop-") + m_companyId);
    EXPECT_EQ(store.realtimeCompanyId(), m_companyId);
}

TEST_F(TestBackendRefresh, CompanyRowGivesSettingsAndItsDefaults)
{
    // The row is changed before the store signs in, so a single first refresh has to bring these
    // values.
    server().sql(QStringLiteral("update companies set vat_rate = 8, currency = 'EUR', powder_kg_per_m2 = 0.3, "
                                "labor_cost_per_m2 = 12, fuel_cost_per_m2 = 1.5, tax_id = '5261040828', "
                                "menu_preferences = '{\"hidden_pages\": [5]}' where id = $1::uuid"),
                 {utf8(m_companyId)});
    AppStore& store = signedInStore();
    runTask(store.refreshAll());

    EXPECT_EQ(store.syncStatus(), std::nullopt);
    EXPECT_EQ(store.data().vatRate, 8.0);
    EXPECT_EQ(store.data().currency, QStringLiteral("EUR"));
    EXPECT_EQ(store.data().powderKgPerM2, 0.3);
    EXPECT_EQ(store.data().companyFuelCostPerM2, 1.5);
    EXPECT_EQ(store.data().companyLaborCostPerM2, 0.0);
    EXPECT_EQ(store.data().companyTaxId, QStringLiteral("5261040828"));
    EXPECT_EQ(store.data().menuPreferences.hiddenPages, (std::set<int>{5}));
    // No logo: no signed link is asked for.
    EXPECT_EQ(store.data().logoUrl, QString());
}

// One row of the rights table. The role decides how the flags are stored: owner updates the
// existing member row, any other role gets a new person. The name becomes part of the test name,
// so it has to be unique and made of letters, digits or underscores.
struct RightsCase {
    const char* name;
    const char* role;
    // An empty object names no flag at all, which is how the case with the default rights is
    // written.
    Json row;      // the member row's flags as stored
    Json expected; // the seven flags in the store
};

// The order is a contract: flags() pairs values with these columns by position, and the test lists
// the store's fields in the same order. A column moved here must be moved in both places and in
// each case below.
const char* const flagColumns[] = {"can_view_statistics",  "can_view_prices", "can_manage_customers",
                                   "can_manage_inventory", "can_edit_orders", "can_manage_internal_production",
                                   "can_manage_employees"};

// Builds the flags object from values in column order, so flags({true, false, ...}) means
// can_view_statistics on and can_view_prices off. Exactly seven values are needed, because the
// loop counts the columns and not the values.
Json flags(std::initializer_list<bool> values)
{
    Json out = Json::object();
    const bool* value = values.begin();
    for (const char* column : flagColumns)
        out[column] = *value++;
    return out;
}

// A class of its own, because value-parameterized tests need the parameter interface. It inherits
// the helpers, while the plain tests stay with the base fixture and run once, not once per case.
class TestBackendRefreshRights : public TestBackendRefresh, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(TestBackendRefreshRights, MemberRowGivesTheSevenFlags)
{
    const RightsCase& rights = GetParam();
    Person member = m_owner;
    // The views compare the text; comparing the two char pointers directly would compare
    // addresses. The owner is already a member of the company, so that branch updates the row
    // instead of adding one.
    if (QLatin1StringView(rights.role) != QLatin1StringView("owner")) {
        member = createPerson(QStringLiteral("refresh-member"));
        addMember(m_companyId, member, QString::fromLatin1(rights.role), rights.row);
    } else {
        // Whatever the owner's row says, the owner holds every right.
        for (const auto& [column, value] : rights.row.items())
            server().sql(QStringLiteral("update company_members set %1 = $2::boolean where user_id = $1::uuid")
                             .arg(QString::fromStdString(column)),
                         {utf8(m_owner.id), value.get<bool>() ? "true" : "false"});
    }
    AppStore& store = keep(makeStore(server().baseUrl()));
    signIn(store, member);
    runTask(store.refreshAll());

    // Fatal, because after a failed refresh the flags would be whatever the store started with and
    // would say nothing about the member row.
    ASSERT_EQ(store.syncStatus(), std::nullopt);
    EXPECT_EQ(store.data().memberRole, QString::fromLatin1(rights.role));
    const Json got = flags({store.data().canViewStatistics, store.data().canViewPrices, store.data().canManageCustomers,
                            store.data().canManageInventory, store.data().canEditOrders,
                            store.data().canManageInternalProduction, store.data().canManageEmployees});
    EXPECT_EQ(got, rights.expected) << got.dump();
}

// The mixed case differs from the defaults in five of the seven flags, so a store that ignored the
// row could not pass it. The other two, prices and employees, are off in both and are covered by
// the manager case, where they are on.
INSTANTIATE_TEST_SUITE_P(Roles, TestBackendRefreshRights,
                         ::testing::Values(RightsCase{"OwnerWithEveryFlagOff", "owner",
                                                      flags({false, false, false, false, false, false, false}),
                                                      flags({true, true, true, true, true, true, true})},
                                           RightsCase{"WorkerWithDefaults", "worker", Json::object(),
                                                      flags({false, false, true, false, true, false, false})},
                                           RightsCase{"WorkerWithMixedFlags", "worker",
                                                      flags({true, false, false, true, false, true, false}),
                                                      flags({true, false, false, true, false, true, false})},
                                           RightsCase{"ManagerWithAllFlags", "manager",
                                                      flags({true, true, true, true, true, true, true}),
                                                      flags({true, true, true, true, true, true, true})}),
                         [](const ::testing::TestParamInfo<RightsCase>& info) { return std::string(info.param.name); });

TEST_F(TestBackendRefresh, FailedAccountantCompaniesCallDoesNotStopTheRefresh)
{
    const Person otherOwner = createPerson(QStringLiteral("refresh-client"));
    const QString otherCompany = createCompany(otherOwner, QStringLiteral("Biuro Klienta"));
    // The owner of the first workshop is made accountant of another company. The grant runs for 30
    // more days, so it is in force during both refreshes.
    server().sql(
        QStringLiteral("insert into invoice_accountant_grants (company_id, email, grantee_user_id, valid_until) "
                       "values ($1::uuid, $2, $3::uuid, current_date + 30)"),
        {utf8(otherCompany), utf8(m_owner.email), utf8(m_owner.id)});
    AppStore& store = signedInStore();
    runTask(store.refreshAll());
    // The list has to be filled first; otherwise finding it empty after the failed call would
    // prove nothing.
    ASSERT_EQ(store.data().accountantCompanies.size(), 1);
    EXPECT_EQ(store.data().accountantCompanies.first().at("name"), "Biuro Klienta");

    // Customers are not watched by the change channel, so this refresh is the only one.
    server().sql(QStringLiteral("insert into customers (company_id, name) values ($1::uuid, 'Jan')"),
                 {utf8(m_companyId)});
    // Only this one path fails, and only once, so the other requests of the same refresh are
    // answered as usual.
    server().failNext(1, 500, QStringLiteral("XX000"), QStringLiteral("internal"),
                      QStringLiteral("/rest/v1/rpc/invoice_accountant_companies"));
    const auto before = store.lastSync();
    runTask(store.refreshAll());

    // The list from the earlier refresh is cleared and not kept. Otherwise the refresh counts as a
    // success: there is no error status, the new customer is in and lastSync has moved.
    EXPECT_TRUE(store.data().accountantCompanies.isEmpty());
    EXPECT_EQ(store.syncStatus(), std::nullopt);
    EXPECT_EQ(store.data().customers.size(), 1);
    EXPECT_NE(store.lastSync(), before);
}

TEST_F(TestBackendRefresh, UserWithoutCompanyKeepsListsAndLosesTheCompany)
{
    server().sql(QStringLiteral("insert into customers (company_id, name) values ($1::uuid, 'Jan')"),
                 {utf8(m_companyId)});
    AppStore& store = signedInStore();
    runTask(store.refreshAll());
    ASSERT_EQ(store.data().companyId, m_companyId);
    ASSERT_EQ(store.data().customers.size(), 1);
    ASSERT_NE(store.realtimeChannel(), nullptr);
    const auto lastSync = store.lastSync();

    // Only the membership goes; the company and its customer stay on the server. Nothing announces
    // this, since the channel does not watch memberships, so the refresh below has to discover it.
    server().sql(QStringLiteral("delete from company_members where user_id = $1::uuid"), {utf8(m_owner.id)});
    runTask(store.refreshAll());

    EXPECT_EQ(store.data().companyId, std::nullopt);
    EXPECT_EQ(store.data().companyName, std::nullopt);
    // The customers pulled before stay in the store although it has no company now. lastSync stays
    // as well, so a refresh that finds no company does not count as a sync.
    EXPECT_EQ(store.data().customers.size(), 1);
    EXPECT_EQ(store.lastSync(), lastSync);
    // The channel of a company the user no longer belongs to is left.
    EXPECT_EQ(store.realtimeChannel(), nullptr);
    EXPECT_EQ(store.realtimeCompanyId(), std::nullopt);
}

TEST_F(TestBackendRefresh, WriteQueuedWhileReadingMakesExactlyOneRerun)
{
    AppStore& store = signedInStore();
    RefreshCounter refreshes(store);
    // The first request after the flush is held, so the write below lands while the refresh is reading.
    server().stallNext(1, 800, QStringLiteral("/rest/v1/rpc/invoice_accountant_companies"));
    auto refresh = store.refreshAll();
    // The task starts running when it is called, up to its first wait, so the store is already
    // refreshing here although nobody has waited for the task yet.
    ASSERT_TRUE(store.refreshing());

    const QString applicatorId = newId();
    Json row = {{"id", utf8(applicatorId)}, {"company_id", utf8(m_companyId)}, {"name", "Wagner"}};
    Json payload = {{"table", "applicators"}, {"data", row}};
    // The write is sent while the refresh is held and is expected to succeed at once; a running
    // refresh does not make it wait in the queue.
    const bool sent = runTask(store.queueOperation(QStringLiteral("upsert"), payload));
    ASSERT_TRUE(sent);

    runTask(std::move(refresh));
    // Nobody asks for the second run. It has to start by itself after the first, so the wait looks
    // for two ended refreshes and an idle store.
    ASSERT_TRUE(waitUntil([&] { return refreshes.ended() >= 2 && !store.refreshing(); }));
    // Let a stray third run show itself before counting.
    waitUntil([&] { return refreshes.ended() > 2; }, std::chrono::milliseconds(500));

    EXPECT_EQ(refreshes.ended(), 2);
    // The request for a rerun must be used up by the rerun; if it were still set, the next refresh
    // would be followed by another one for no reason.
    EXPECT_FALSE(store.refreshAgain());
    EXPECT_EQ(store.syncStatus(), std::nullopt);
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    // Both sides agree: the rerun pulled the written applicator.
    EXPECT_EQ(keysOf(store.data().applicators, [](const Applicator& x) { return x.id; }),
              serverIds(QStringLiteral("select id from applicators where company_id = $1::uuid order by name"),
                        {utf8(m_companyId)}));
    EXPECT_EQ(store.data().applicators.size(), 1);
}

TEST_F(TestBackendRefresh, SecondRequestDuringARefreshIsDropped)
{
    AppStore& store = signedInStore();
    RefreshCounter refreshes(store);
    // The membership read is held, so the second request comes before anything of the workshop has
    // been read. The first run will still see everything, and no rerun is needed.
    server().stallNext(1, 300, QStringLiteral("/rest/v1/company_members"));
    auto first = store.refreshAll();
    auto second = store.refreshAll();
    // The second task is run to its end first. It must finish without waiting for the one under
    // way, which the next check shows by finding the store still refreshing.
    runTask(std::move(second));
    EXPECT_TRUE(store.refreshing());
    runTask(std::move(first));
    waitUntil([&] { return refreshes.ended() > 1; }, std::chrono::milliseconds(300));
    EXPECT_EQ(refreshes.ended(), 1);
    EXPECT_EQ(store.data().companyId, m_companyId);
}

TEST_F(TestBackendRefresh, ARequestAfterTheWorkshopWasReadRunsOnceMore)
{
    AppStore& store = signedInStore();
    RefreshCounter refreshes(store);
    // The production rights are asked for after the tables were read and applied; the change lands meanwhile, the
    // way a payment booked on the server lands while a refresh started by something else is still running.
    server().stallNext(1, 600, QStringLiteral("/rest/v1/rpc/business_production_access"));
    auto first = store.refreshAll();
    // The company id in the data is the sign that the tables have been read and applied. From here
    // on, a change on the server is too late for this run.
    ASSERT_TRUE(waitUntil([&] { return store.refreshing() && store.data().companyId == m_companyId; }));
    EXPECT_TRUE(store.data().customers.isEmpty());
    server().sql(QStringLiteral("insert into customers (company_id, name) values ($1::uuid, 'Anna Wrona')"),
                 {utf8(m_companyId)});
    // Both calls come too late to be served by the running refresh, unlike in the test before, so
    // they are remembered. They set one request for a rerun and do not add up: two runs in all,
    // not three.
    runTask(store.refreshAll());
    runTask(store.refreshAll());
    runTask(std::move(first));

    ASSERT_TRUE(waitUntil([&] { return refreshes.ended() >= 2 && !store.refreshing(); }));
    waitUntil([&] { return refreshes.ended() > 2; }, std::chrono::milliseconds(500));
    EXPECT_EQ(refreshes.ended(), 2) << "two requests during one refresh ask for one more run";
    // The customer was written after the first run had read the customers, so this list can only
    // come from the second.
    EXPECT_EQ(keysOf(store.data().customers, [](const Customer& x) { return x.name; }),
              QStringList{QStringLiteral("Anna Wrona")});
}

TEST_F(TestBackendRefresh, WithoutSessionNothingIsCalled)
{
    AppStore& store = keep(makeStore(server().baseUrl()));
    // Every request would fail; none is made.
    server().failNext(1, 500, QStringLiteral("XX000"), QStringLiteral("unexpected request"));
    runTask(store.refreshAll());
    EXPECT_FALSE(store.refreshing());
    // A request would have used up the prepared failure and left an error text, so an empty status
    // shows that signing in is required before anything is sent.
    EXPECT_EQ(store.syncStatus(), std::nullopt);
    EXPECT_EQ(store.data().companyId, std::nullopt);
}

// Failures after a good refresh: the lists stay as they were, lastSync does not move, and the status says why.
struct FailureCase {
    const char* name;
    // Runs after the good refresh and before the one that must fail, so it can spoil either an
    // answer or the data itself. It gets the company id because the cases are written outside the
    // fixture.
    std::function<void(const QString& company)> arrange;
    // A function, so that the text is asked for only when the test compares it and not while the
    // table of cases is being built.
    std::function<QString()> expectedStatus;
};

// Separate from the base fixture for the same reason as the rights tests: the body runs once per
// case.
class TestBackendRefreshFailure : public TestBackendRefresh, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TestBackendRefreshFailure, KeepsListsAndSetsStatus)
{
    insertApplicator(m_companyId, QStringLiteral("Gema"));
    server().sql(QStringLiteral("insert into customers (company_id, name) values ($1::uuid, 'Jan')"),
                 {utf8(m_companyId)});
    AppStore& store = signedInStore();
    runTask(store.refreshAll());
    ASSERT_EQ(store.syncStatus(), std::nullopt);
    // These are copies taken while the lists are known to be good; a reference would follow the
    // store and make the comparison below true in every case.
    const QList<Applicator> applicators = store.data().applicators;
    const QList<Customer> customers = store.data().customers;
    const auto lastSync = store.lastSync();

    // Customers are not watched by the change channel, so this refresh is the only one.
    server().sql(QStringLiteral("insert into customers (company_id, name) values ($1::uuid, 'Anna')"),
                 {utf8(m_companyId)});
    GetParam().arrange(m_companyId);
    runTask(store.refreshAll());

    EXPECT_EQ(store.syncStatus(), GetParam().expectedStatus());
    EXPECT_EQ(store.data().applicators, applicators);
    // Anna is on the server by now, and the customer read is not the one made to fail. Still
    // finding only Jan shows that the lists are replaced together or not at all.
    EXPECT_EQ(store.data().customers, customers);
    EXPECT_EQ(store.lastSync(), lastSync);
    EXPECT_FALSE(store.refreshing());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, TestBackendRefreshFailure,
    ::testing::Values(
        FailureCase{
            "RestRefusal",
            [](const QString&) {
                // 42501 is PostgreSQL's code for missing privileges. The message of the answer has
                // to reappear in the status, which is why the same text is given in both places.
                LocalBackend::instance().failNext(1, 403, QStringLiteral("42501"),
                                                  QStringLiteral("permission denied for table applicators"),
                                                  QStringLiteral("/rest/v1/applicators"));
            },
            [] { return AppStore::syncRefusedStatus(QStringLiteral("permission denied for table applicators")); }},
        // An order the reader cannot take fails the refresh as a whole: nothing half-replaced, and the member is
        // told the sync failed rather than left looking at old data without a word.
        FailureCase{"UnreadableRow",
                    [](const QString& company) {
                        // The column takes the value because it is valid JSON; it is the store
                        // that cannot read the number as an id. No request fails here, so the
                        // expected status is the general one and not the refusal with a server
                        // message.
                        LocalBackend::instance().sql(
                            QStringLiteral("insert into orders (company_id, order_number, coating_measurements) "
                                           "values ($1::uuid, 'ZL/2025/0009', '[{\"id\": 5}]')"),
                            {company.toStdString()});
                    },
                    [] { return AppStore::syncFailedStatus; }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(TestBackendRefresh, OfflineKeepsTheListsAndTheQueue)
{
    insertApplicator(m_companyId, QStringLiteral("Gema"));
    AppStore& online = signedInStore();
    runTask(online.refreshAll());
    ASSERT_EQ(online.data().applicators.size(), 1);
    // The first store stops before another one opens the same file. Its data can still be read
    // afterwards and serves as the expected value below.
    online.dispose();

    // The same data file, opened by a store whose server cannot be reached.
    AppStore& offline = keep(makeStore(server().closedPortUrl()));
    runTask(offline.loadLocalData());
    ASSERT_EQ(offline.data().applicators, online.data().applicators);
    // No sign-in is possible without a server, so the session is written by hand. Its expiry lies
    // far in the future, which lets it be restored without asking for a new token.
    Json session = {{"access_token", "offline-token"},
                    {"token_type", "bearer"},
                    {"expires_in", 3600},
                    {"expires_at", 4102444800LL},
                    {"refresh_token", "offline-refresh"},
                    {"user", {{"id", utf8(m_owner.id)}, {"email", utf8(m_owner.email)}}}};
    runTask(offline.backend().auth().restoreSession(QString::fromStdString(session.dump())));
    ASSERT_TRUE(offline.hasSession());

    runTask(offline.refreshAll());
    EXPECT_EQ(offline.syncStatus(), AppStore::syncOfflineStatus);
    EXPECT_EQ(offline.data().applicators, online.data().applicators);
    // An unreachable server is not the same as a missing membership: the company is kept here,
    // while a refresh that finds no member row clears it.
    EXPECT_EQ(offline.data().companyId, m_companyId);

    // A change made offline waits; the refresh tries it first, fails on the network and reads nothing.
    Json row = {{"id", utf8(newId())}, {"company_id", utf8(m_companyId)}, {"name", "Wagner"}};
    const bool sent =
        runTask(offline.queueOperation(QStringLiteral("upsert"), Json{{"table", "applicators"}, {"data", row}}));
    // False means not delivered, and the entry has to stay in the queue for later.
    ASSERT_FALSE(sent);
    runTask(offline.refreshAll());
    EXPECT_EQ(offline.syncStatus(), AppStore::syncOfflineStatus);
    // The refresh tried the entry and failed, and the count is still one: it was neither dropped
    // nor queued a second time.
    EXPECT_EQ(offline.data().pendingOperations.size(), 1);
    // Queueing alone does not touch the list, so Wagner is not in it while the change waits.
    EXPECT_EQ(offline.data().applicators, online.data().applicators);
    // The server still has only the one applicator.
    EXPECT_EQ(server()
                  .sql(QStringLiteral("select 1 from applicators where company_id = $1::uuid"), {utf8(m_companyId)})
                  .size(),
              1u);
}

TEST_F(TestBackendRefresh, DisposedDuringReadsChangesNothing)
{
    insertApplicator(m_companyId, QStringLiteral("Gema"));
    AppStore& store = signedInStore();
    int notifications = 0;
    // The hold is long enough for dispose to come while the answer is still outstanding; the
    // answer then reaches a store that has already been closed.
    server().stallNext(1, 1500, QStringLiteral("/rest/v1/applicators"));
    auto refresh = store.refreshAll();
    ASSERT_TRUE(waitUntil([&] { return store.refreshReading(); }));
    store.dispose();
    // As the connection is made after dispose, only signals caused by the late answers are
    // counted.
    QObject::connect(&store, &AppStore::changed, [&] { ++notifications; });

    // The interrupted refresh still has to end; a task left waiting for ever would stop the test
    // here.
    runTask(std::move(refresh));
    // Give anything the late answers might start a chance to show itself.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));

    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(store.data().applicators.isEmpty());
    EXPECT_EQ(store.lastSync(), std::nullopt);
    EXPECT_EQ(store.realtimeChannel(), nullptr);
    // This was the store's first refresh, so a data file could exist only if the late answers had
    // been saved after dispose.
    EXPECT_FALSE(QFile::exists(store.dataFilePath()));
    // The hold was for one request only and is used up, so a refresh that still worked would now
    // bring in Gema. On a disposed store the call has to end without doing so.
    runTask(store.refreshAll());
    EXPECT_TRUE(store.data().applicators.isEmpty());
}

} // namespace
} // namespace tinctoria::test
