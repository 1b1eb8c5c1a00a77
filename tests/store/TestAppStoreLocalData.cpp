/*
 * Checks how the store loads its local JSON file and saves it again: what reaches the disk, what
 * comes back into memory and what is set aside when something cannot be read. Many tests write a
 * file, run loadLocalData and look at data(), loadProblems() and preservedDamagedFile(), then save
 * to see what survives. fullDataFile supplies the complete document that the round trip starts
 * from and that the skip rows spoil one key at a time. Other tests cover overlapping saves, and
 * the changed signal when a save fails or the store has been disposed.
 */
#include "support/StoreFixture.h"

#include "store/InstallationStore.h"
#include "store/ProductionStore.h"
#include "sync/AtomicJsonFile.h"
#include "sync/FileError.h"

#include <QSignalSpy>

#include <algorithm>

namespace tinctoria::test {
namespace {

// The top-level keys in the order the store writes them. They are compared as a sequence, so a key
// added to the saved file, removed from it or moved has to change here too. The order is not
// alphabetical, so the comparison depends on Json iterating over keys in file order.
const char* const keysInOrder[] = {
    "installationsWorkspace",
    "productionWorkspace",
    "savedLoginEmail",
    "rememberLogin",
    "pendingTermsAcceptance",
    "pendingPrivacyAcceptance",
    "pendingProductUpdates",
    "legalAcceptedTermsVersion",
    "legalAcceptedPrivacyVersion",
    "productUpdatesConsent",
    "readySmsTemplate",
    "companyId",
    "companyName",
    "powderKgPerM2",
    "powderKgPerWheel",
    "orderFormPreferences",
    "menuPreferences",
    "statisticsByCompany",
    "memberUserId",
    "orderTemplates",
    "orderAssignments",
    "orderAssignees",
    "orderWorkspace",
    "orderReleasePolicy",
    "companyFuelCostPerM2",
    "companyLaborCostPerM2",
    "memberRole",
    "memberDisplayName",
    "canViewStatistics",
    "canViewPrices",
    "canManageCustomers",
    "canManageInventory",
    "canEditOrders",
    "canManageInternalProduction",
    "canManageEmployees",
    "notificationsEnabled",
    "sentNotificationKeys",
    "pendingOperations",
    "customers",
    "orders",
    "powders",
    "paintSuppliers",
    "workshopSuppliers",
    "powderPurchaseOrders",
    "applicators",
    "coatingRecords",
};

// The timestamp is fixed and the payload follows from the id (op1 gives p-op1), so two calls with
// the same arguments build equal operations. The round-trip test uses that to compare a loaded
// operation with a freshly built one.
PendingOperation pendingOperation(const char* id, const char* type)
{
    PendingOperation operation;
    operation.id = QString::fromLatin1(id);
    operation.type = QString::fromLatin1(type);
    operation.payload = Json{{"id", "p-" + std::string(id)}, {"quantity", 2.5}};
    operation.createdAt = *Instant::parseIso(u"2024-05-06T07:08:09.123Z");
    return operation;
}

// A data file in which every key holds something other than its default.
// An installation appointment in the form the store writes it, and a queued write of it.
Json installationRecord(const char* orderId)
{
    // The empty phone and notes are spelled out because the round trip compares the saved document
    // with this one, and a field missing on one side would make them differ.
    return Json{{"orderId", orderId},
                {"customerName", "Jan Kowalski"},
                {"address", "ul. Polna 1"},
                {"start", "2026-03-05T08:30:00.000Z"},
                {"end", "2026-03-05T10:30:00.000Z"},
                {"phone", ""},
                {"crew", "Ekipa A"},
                {"notes", ""},
                {"status", "planned"},
                {"revision", 1}};
}

Json installationEntry(const char* orderId)
{
    // orderId stands beside the record as well as inside it; the test of damaged blocks identifies
    // a surviving entry by the outer one.
    return Json{{"orderId", orderId}, {"base", 0}, {"mutation", "m-1"}, {"record", installationRecord(orderId)}};
}

// Sets the keys of keysInOrder in that same order. The values must be ones that loading and saving
// leave unchanged, since the round trip compares the whole document. The skip rows also count on
// the sizes used here, such as two pending operations and one customer.
Json fullDataFile()
{
    Customer customer{.id = QStringLiteral("k1"),
                      .name = QStringLiteral("Żaneta"),
                      .taxId = QStringLiteral("123"),
                      .defaultRateM2 = 42.5};
    Order order;
    order.id = QStringLiteral("o1");
    order.number = QStringLiteral("ZL/2024/7");
    order.customerId = QStringLiteral("k1");
    order.revenueGross = 1234.56;
    OrderItem item;
    item.id = QStringLiteral("i1");
    item.name = QStringLiteral("Felga");
    item.quantity = 4;
    item.areaM2 = 1.5;
    order.items = {item};
    Powder powder;
    powder.id = QStringLiteral("p1");
    powder.name = QStringLiteral("RAL 9005");
    powder.quantityKg = 12.0;
    powder.unitCost = 35.5;
    PaintSupplier paintSupplier;
    paintSupplier.id = QStringLiteral("ps1");
    paintSupplier.name = QStringLiteral("Farby SA");
    WorkshopSupplier workshopSupplier;
    workshopSupplier.id = QStringLiteral("ws1");
    workshopSupplier.name = QStringLiteral("Piaskarnia");
    workshopSupplier.preferred = true;
    PowderPurchaseOrder purchase;
    purchase.id = QStringLiteral("po1");
    purchase.supplierId = QStringLiteral("ps1");
    purchase.quantityKg = 25.0;
    purchase.createdAt = *Instant::parseIso(u"2024-02-03T04:05:06.000Z");
    Applicator applicator;
    applicator.id = QStringLiteral("a1");
    applicator.name = QStringLiteral("Pistolet");
    applicator.model = QStringLiteral("Gema OptiFlex");
    CoatingRecord coating;
    coating.orderId = QStringLiteral("o1");
    coating.createdAt = *Instant::parseIso(u"2024-02-03T04:05:06.000Z");
    coating.powderUsedKg = 1.25;
    OrderTemplate orderTemplate;
    orderTemplate.id = QStringLiteral("t1");
    orderTemplate.name = QStringLiteral("Felgi");
    OrderItem templateLine;
    templateLine.name = QStringLiteral("Brama");
    templateLine.quantity = 1;
    templateLine.areaM2 = 4.5;
    orderTemplate.items = {templateLine};
    orderTemplate.topcoat = true;
    orderTemplate.paintingMode = QStringLiteral("m2");
    orderTemplate.primerMode = QStringLiteral("m2");
    orderTemplate.clearcoatMode = QStringLiteral("m2");
    orderTemplate.sandblastingMode = QStringLiteral("m2");
    orderTemplate.preparationMode = QStringLiteral("m2");
    OrderAssignment assignment;
    assignment.orderId = QStringLiteral("o1");
    assignment.assignedUserId = QStringLiteral("u2");
    assignment.assignedName = QStringLiteral("Ola");
    assignment.assignedAt = *Instant::parseIso(u"2024-03-01T10:00:00.000Z");
    OrderAssignee assignee{.id = QStringLiteral("u2"), .name = QStringLiteral("Ola"), .canEdit = true};
    OrderWorkspace workspace;
    workspace.orderId = QStringLiteral("o1");
    workspace.workStatus = WorkProgress::hold;
    workspace.holdReason = QStringLiteral("Brak farby");
    workspace.revision = 3;
    OrderFormPreferences formPreferences;
    MenuPreferences menuPreferences =
        MenuPreferences::fromJson(Json{{"hidden_pages", {hideableMenuPages().first().id}}});
    OrderReleaseRequirements release{.requireQuality = true, .requirePhoto = false, .requireMeasurement = true};

    Json data = Json::object();
    data["installationsWorkspace"] = Json{{"company", "c"},
                                          {"principal", "u1"},
                                          {"records", Json::array({installationRecord("o1")})},
                                          {"outbox", Json::array({installationEntry("o1")})}};
    data["productionWorkspace"] = Json{{"company", "c"},
                                       {"user", "u1"},
                                       {"records", Json::array({Json{{"id", "r1"},
                                                                     {"kind", "batch"},
                                                                     {"data", {{"code", "P-1"}, {"quantity", 4.0}}},
                                                                     {"revision", 2},
                                                                     {"generation", 1}}})},
                                       {"pending", Json::array({"r1"})},
                                       {"flight", nullptr},
                                       {"readable", true},
                                       {"editable", false}};
    data["savedLoginEmail"] = "owner@example.com";
    data["rememberLogin"] = false;
    data["pendingTermsAcceptance"] = true;
    data["pendingPrivacyAcceptance"] = true;
    data["pendingProductUpdates"] = true;
    data["legalAcceptedTermsVersion"] = "2024-01";
    data["legalAcceptedPrivacyVersion"] = "2024-02";
    data["productUpdatesConsent"] = true;
    data["readySmsTemplate"] = "Gotowe {zlecenie}";
    data["companyId"] = "c";
    data["companyName"] = "Lakiernia";
    data["powderKgPerM2"] = 0.3;
    data["powderKgPerWheel"] = 0.5;
    data["orderFormPreferences"] = formPreferences.toJson();
    data["menuPreferences"] = menuPreferences.toJson();
    // The hidden ids are known tiles in alphabetical order. Loading drops unknown ids and saving
    // sorts the rest, so an unknown or unsorted one would make the round trip differ.
    data["statisticsByCompany"] =
        Json{{"_local", {{"hidden", Json::array()}}}, {"c", {{"hidden", {"costs", "orders"}}}}};
    data["memberUserId"] = "u1";
    data["orderTemplates"] = Json::array({orderTemplate.toJson()});
    data["orderAssignments"] = Json::array({assignment.toJson()});
    data["orderAssignees"] = Json::array({assignee.toJson()});
    data["orderWorkspace"] = Json::array({workspace.toJson()});
    data["orderReleasePolicy"] = release.toJson();
    data["companyFuelCostPerM2"] = 1.5;
    // Has to be zero: loading resets this cost to 0.0 whatever the file says.
    data["companyLaborCostPerM2"] = 0.0;
    data["memberRole"] = "owner";
    data["memberDisplayName"] = "Szef";
    data["canViewStatistics"] = true;
    data["canViewPrices"] = true;
    data["canManageCustomers"] = false;
    data["canManageInventory"] = true;
    data["canEditOrders"] = false;
    data["canManageInternalProduction"] = true;
    data["canManageEmployees"] = true;
    data["notificationsEnabled"] = false;
    data["sentNotificationKeys"] = Json::array({"n1", "n2"});
    data["pendingOperations"] = Json::array(
        {pendingOperation("op1", "customer_upsert").toJson(), pendingOperation("op2", "order_patch").toJson()});
    data["customers"] = Json::array({customer.toJson()});
    data["orders"] = Json::array({order.toJson()});
    data["powders"] = Json::array({powder.toJson()});
    data["paintSuppliers"] = Json::array({paintSupplier.toJson()});
    data["workshopSuppliers"] = Json::array({workshopSupplier.toJson()});
    data["powderPurchaseOrders"] = Json::array({purchase.toJson()});
    data["applicators"] = Json::array({applicator.toJson()});
    data["coatingRecords"] = Json::array({coating.toJson()});
    return data;
}

class TestAppStoreLocalData : public AppStoreFixture {};

TEST_F(TestAppStoreLocalData, SaveWritesEveryKeyInOrderWithRealsAsReals)
{
    QSignalSpy changed(m_store.get(), &AppStore::changed);
    runTask(m_store->saveLocalData());
    // The event queue is drained before counting, so that a signal delivered late, or a second
    // one, is not missed.
    processPendingEvents();
    EXPECT_EQ(changed.size(), 1);

    const Json saved = readData();
    std::vector<std::string> keys;
    for (auto it = saved.begin(); it != saved.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(keysInOrder), std::end(keysInOrder)));

    // The raw text is checked because 0 and 0.0 differ in spelling, not in value. A real that
    // happens to be whole must still be written with its fraction part.
    const QByteArray text = readFile(m_path);
    EXPECT_TRUE(text.contains("\"powderKgPerWheel\":0.0"));
    EXPECT_TRUE(text.contains("\"companyLaborCostPerM2\":0.0"));
    EXPECT_TRUE(text.contains("\"powderKgPerM2\":0.25"));
    EXPECT_FALSE(text.contains('\n')) << "written without indentation";
    EXPECT_EQ(saved["companyId"], Json(nullptr));
    EXPECT_EQ(saved["memberRole"], Json("worker"));
    EXPECT_EQ(saved["productionWorkspace"], (Json{{"company", nullptr},
                                                  {"user", nullptr},
                                                  {"records", Json::array()},
                                                  {"pending", Json::array()},
                                                  {"flight", nullptr},
                                                  {"readable", false},
                                                  {"editable", false}}));
    EXPECT_EQ(
        saved["installationsWorkspace"],
        (Json{{"company", nullptr}, {"principal", nullptr}, {"records", Json::array()}, {"outbox", Json::array()}}));
}

TEST_F(TestAppStoreLocalData, FullStoreRoundTripsThroughTheFile)
{
    const Json original = fullDataFile();
    writeData(original);
    runTask(m_store->loadLocalData());
    EXPECT_TRUE(m_store->loadProblems().isEmpty()) << m_store->loadProblems().join(u'\n').toStdString();
    EXPECT_FALSE(m_store->preservedDamagedFile().has_value());

    EXPECT_EQ(m_store->data().memberRole, QStringLiteral("owner"));
    EXPECT_EQ(m_store->data().companyId, QStringLiteral("c"));
    EXPECT_EQ(m_store->data().powderKgPerWheel, 0.5);
    EXPECT_EQ(m_store->data().pendingOperations.size(), 2);
    EXPECT_EQ(m_store->data().pendingOperations[1], pendingOperation("op2", "order_patch"));
    EXPECT_EQ(m_store->data().orders.size(), 1);
    EXPECT_EQ(m_store->data().orderWorkspace.value(QStringLiteral("o1")).revision, 3);
    EXPECT_EQ(m_store->data().statisticsByCompany.value(QStringLiteral("c")).hidden,
              (QSet<QString>{QStringLiteral("costs"), QStringLiteral("orders")}));
    EXPECT_EQ(m_store->productionWorkspace().pending(), QStringList{QStringLiteral("r1")});
    EXPECT_EQ(m_store->installationsWorkspace().outbox().size(), 1);

    // A second store reads what the first wrote, and writes it back byte for byte.
    runTask(m_store->saveLocalData());
    EXPECT_EQ(readData(), original);
    // Read before the second save so that there is something to compare with. Bytes are stricter
    // than parsed values: they also cover number spelling and layout.
    const QByteArray firstWrite = readFile(m_path);
    auto second = makeStore();
    runTask(second->loadLocalData());
    runTask(second->saveLocalData());
    EXPECT_EQ(readFile(m_path), firstWrite);
}

TEST_F(TestAppStoreLocalData, MissingKeysKeepTheDefaultsAndLaborCostIsAlwaysZero)
{
    // The integer 3 is accepted for a real and comes back as 3.0. The labor cost of 12.5 is
    // replaced by 0.0 without being reported as a problem, and the zero is what the next save
    // writes.
    writeData(Json{{"savedLoginEmail", "a@b.pl"}, {"companyLaborCostPerM2", 12.5}, {"companyFuelCostPerM2", 3}});
    runTask(m_store->loadLocalData());
    EXPECT_EQ(m_store->data().savedLoginEmail, QStringLiteral("a@b.pl"));
    EXPECT_TRUE(m_store->data().rememberLogin);
    EXPECT_EQ(m_store->data().companyLaborCostPerM2, 0.0);
    EXPECT_EQ(m_store->data().companyFuelCostPerM2, 3.0);
    EXPECT_EQ(m_store->data().powderKgPerM2, 0.25);
    EXPECT_TRUE(m_store->loadProblems().isEmpty());
    runTask(m_store->saveLocalData());
    EXPECT_TRUE(readFile(m_path).contains("\"companyLaborCostPerM2\":0.0"));
    EXPECT_TRUE(readFile(m_path).contains("\"companyFuelCostPerM2\":3.0"));
}

TEST_F(TestAppStoreLocalData, NoFileKeepsTheDefaults)
{
    // A start without a file is not damage: nothing is set aside, and loading alone must not
    // create the file.
    runTask(m_store->loadLocalData());
    EXPECT_EQ(m_store->data().memberRole, QStringLiteral("worker"));
    EXPECT_FALSE(m_store->preservedDamagedFile().has_value());
    EXPECT_FALSE(QFileInfo::exists(m_path));
}

// name becomes part of the generated test name, so it has to be unique among the rows and free of
// spaces and dashes.
struct DamageRow {
    const char* name;
    QByteArray file;
};
// GoogleTest finds this through the argument's namespace and uses it to print the parameter.
// Without it the struct would be dumped as raw bytes.
void PrintTo(const DamageRow& row, std::ostream* os) { *os << row.name; }

class TestAppStoreLocalDataDamage : public TestAppStoreLocalData, public ::testing::WithParamInterface<DamageRow> {};

// Whatever makes the main file unreadable, the load takes ".previous", keeps the damaged file aside, leaves it as it
// is until the next save, and that save keeps the good copy as ".previous".
TEST_P(TestAppStoreLocalDataDamage, MainFileFallsBackToPreviousAndIsKept)
{
    const QByteArray damaged = GetParam().file;
    // The damaged file carries a different savedLoginEmail from this one, so the loaded value
    // tells which of the two was used.
    writeFile(previousSiblingPath(m_path), json::dump(Json{{"savedLoginEmail", "old@x.pl"}}));
    writeFile(m_path, damaged);

    runTask(m_store->loadLocalData());
    EXPECT_EQ(m_store->data().savedLoginEmail, QStringLiteral("old@x.pl"));
    ASSERT_TRUE(m_store->preservedDamagedFile().has_value());
    EXPECT_EQ(readFile(*m_store->preservedDamagedFile()), damaged);
    EXPECT_EQ(readFile(m_path), damaged);

    // An ordinary save turns the current main file into ".previous", as the back-to-back test
    // shows. Here that would overwrite the good copy with the unreadable one, so a save after a
    // failed load has to leave that step out.
    runTask(m_store->saveLocalData());
    // The damaged file was not copied over ".previous"; the new version replaced it.
    EXPECT_EQ(json::parse(readFile(previousSiblingPath(m_path)))["savedLoginEmail"], Json("old@x.pl"));
    EXPECT_EQ(readData()["savedLoginEmail"], Json("old@x.pl"));
    EXPECT_EQ(readFile(damagedSiblingPath(m_path)), damaged);
}

// Each row begins with an intact savedLoginEmail, yet the load must not take it. BrokenJson ends
// inside an array. NestedTooDeep opens and closes 70000 brackets, so it is well formed and fails
// for its depth. The others are valid JSON syntax with numbers beyond a double, whose largest
// value is about 1.8e308: 1e400 at the top, -1e400 inside a customer and 2e99999 inside a queued
// payload. One such number makes the whole file unreadable, even deep inside a record.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAppStoreLocalDataDamage,
    ::testing::Values(
        DamageRow{"BrokenJson", "{\"savedLoginEmail\": \"new@x.pl\", \"pendingOperations\": ["},
        DamageRow{"NestedTooDeep",
                  R"({"savedLoginEmail":"new@x.pl","orders":)" + QByteArray(70000, '[') + QByteArray(70000, ']') + "}"},
        DamageRow{"NumberPastADoubleAtTheTop", R"({"savedLoginEmail":"new@x.pl","powderKgPerM2":1e400})"},
        DamageRow{"NumberPastADoubleInARecord",
                  R"({"savedLoginEmail":"new@x.pl","customers":[{"id":"c1","name":"A","defaultRateM2":-1e400}]})"},
        DamageRow{"NumberPastADoubleInAQueuedChange",
                  R"({"savedLoginEmail":"new@x.pl","pendingOperations":[{"id":"op-1","type":"upsert",)"
                  R"("payload":{"data":{"rate":2e99999}},"createdAt":"2026-01-01T00:00:00.000Z"}]})"}),
    [](const ::testing::TestParamInfo<DamageRow>& info) { return std::string(info.param.name); });

TEST_F(TestAppStoreLocalData, MainFileHoldingAnArrayIsTreatedAsUnreadable)
{
    // Valid JSON whose top level is not an object has no keys to load one by one, so it counts as
    // a failure of the whole file, unlike a wrong type under a single key.
    writeFile(previousSiblingPath(m_path), json::dump(Json{{"memberRole", "owner"}}));
    writeFile(m_path, "[1, 2]");
    runTask(m_store->loadLocalData());
    EXPECT_EQ(m_store->data().memberRole, QStringLiteral("owner"));
    EXPECT_TRUE(m_store->preservedDamagedFile().has_value());
}

struct SkipRow {
    const char* name;
    const char* key;
    Json badValue;
};
void PrintTo(const SkipRow& row, std::ostream* os) { *os << row.name; }

class TestAppStoreLocalDataSkip : public TestAppStoreLocalData, public ::testing::WithParamInterface<SkipRow> {};

// One bad value costs only itself: everything else loads, pending operations survive, and the file is kept.
TEST_P(TestAppStoreLocalDataSkip, BadKeyIsSkippedAndTheRestLoads)
{
    const SkipRow& row = GetParam();
    Json data = fullDataFile();
    data[row.key] = row.badValue;
    writeData(data);
    const QByteArray original = readFile(m_path);

    runTask(m_store->loadLocalData());
    EXPECT_FALSE(m_store->loadProblems().isEmpty());
    // The key is turned into a std::string because comparing it with the literal directly would
    // compare pointers. The BadPendingOperation row lists two operations and spoils one, leaving
    // 1; the other rows keep both from fullDataFile.
    EXPECT_EQ(m_store->data().pendingOperations.size(), std::string(row.key) == "pendingOperations" ? 1 : 2);
    // No row touches customers, coating records or the login e-mail, so a loss here would mean
    // that one bad key had affected others.
    EXPECT_EQ(m_store->data().customers.size(), 1);
    EXPECT_EQ(m_store->data().coatingRecords.size(), 1);
    EXPECT_EQ(m_store->data().savedLoginEmail, QStringLiteral("owner@example.com"));
    // The installation row replaces the block with an empty array, so there is no outbox to read.
    // The production row has a company of the wrong type and no pending list, which gives 0 there.
    EXPECT_EQ(m_store->installationsWorkspace().outbox().size(),
              std::string(row.key) == "installationsWorkspace" ? 0 : 1);
    EXPECT_EQ(m_store->productionWorkspace().pending().size(), std::string(row.key) == "productionWorkspace" ? 0 : 1);
    // A partly read file is kept aside too, since the next save writes what is in memory and the
    // skipped values would be gone from the main file.
    ASSERT_TRUE(m_store->preservedDamagedFile().has_value());
    EXPECT_EQ(readFile(*m_store->preservedDamagedFile()), original);

    // Saving afterwards overwrites the data file but not the kept copy.
    runTask(m_store->saveLocalData());
    EXPECT_EQ(readFile(*m_store->preservedDamagedFile()), original);
}

// The rows cover a wrong scalar type, a wrong container type and lists with a single bad element.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAppStoreLocalDataSkip,
    ::testing::Values(SkipRow{"RememberLoginAsText", "rememberLogin", Json("yes")},
                      SkipRow{"ReleasePolicyAsArray", "orderReleasePolicy", Json::array({true})},
                      SkipRow{"NotificationKeyNumber", "sentNotificationKeys", Json::array({"a", "b", 3})},
                      SkipRow{"BadPendingOperation", "pendingOperations",
                              Json::array({Json{{"id", "x"}}, pendingOperation("op2", "order_patch").toJson()})},
                      SkipRow{"OrdersNotAList", "orders", Json("oops")},
                      SkipRow{"ProductionBlockWrongType", "productionWorkspace", Json{{"company", 5}}},
                      SkipRow{"InstallationBlockNotObject", "installationsWorkspace", Json::array()}),
    [](const ::testing::TestParamInfo<SkipRow>& info) { return std::string(info.param.name); });

TEST_F(TestAppStoreLocalData, BadRecordIsLeftOutAndTheKeyKeepsTheOthers)
{
    Json data = fullDataFile();
    Json second = data["customers"][0];
    second["id"] = "k2";
    // The numeric id and the string are two problems, the text in rememberLogin is the third and
    // the 3 among the notification keys the fourth. Bad list elements are reported one by one,
    // while their valid neighbours stay in order.
    data["customers"] = Json::array({Json{{"id", 17}}, second, "not a map"});
    data["rememberLogin"] = "yes";
    data["sentNotificationKeys"] = Json::array({"n1", 3, "n2"});
    writeData(data);
    runTask(m_store->loadLocalData());
    ASSERT_EQ(m_store->data().customers.size(), 1);
    EXPECT_EQ(m_store->data().customers[0].id, QStringLiteral("k2"));
    EXPECT_TRUE(m_store->data().rememberLogin) << "default kept";
    EXPECT_EQ(m_store->data().sentNotificationKeys, (QStringList{QStringLiteral("n1"), QStringLiteral("n2")}));
    EXPECT_EQ(m_store->loadProblems().size(), 4);
}

TEST_F(TestAppStoreLocalData, ToleratedValuesAreNotDamage)
{
    // These settings are read leniently: a number in place of the menu preferences gives the
    // defaults, and the unknown tile xyz is ignored. Neither is reported, so no copy of the file
    // is kept, and the next save writes the layout without xyz.
    Json data = Json{{"menuPreferences", 7}, {"statisticsByCompany", {{"c", {{"hidden", {"orders", "xyz"}}}}}}};
    writeData(data);
    runTask(m_store->loadLocalData());
    EXPECT_TRUE(m_store->loadProblems().isEmpty());
    EXPECT_FALSE(m_store->preservedDamagedFile().has_value());
    EXPECT_EQ(m_store->data().menuPreferences, MenuPreferences{});
    runTask(m_store->saveLocalData());
    EXPECT_EQ(readData()["statisticsByCompany"], (Json{{"c", {{"hidden", {"orders"}}}}}));

    writeData(Json{{"statisticsByCompany", Json::array({1})}});
    auto second = makeStore();
    runTask(second->loadLocalData());
    EXPECT_TRUE(second->data().statisticsByCompany.isEmpty());
    EXPECT_TRUE(second->loadProblems().isEmpty());
}

TEST_F(TestAppStoreLocalData, SaveFailureReachesTheCallerWithoutNotifying)
{
    // A regular file where the data file's folder should be: the folder cannot be created.
    writeFile(m_dir.filePath(QStringLiteral("blocked")), "x");
    auto* backend = new BackendClient(BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("k")});
    AppStore store(m_dir.filePath(QStringLiteral("blocked/Tinctoria/data.json")), backend);
    QSignalSpy changed(&store, &AppStore::changed);
    // The error has to pass through the task to whoever awaits it, and the changed signal must not
    // announce a save that failed.
    EXPECT_THROW(runTask(store.saveLocalData()), FileError);
    EXPECT_EQ(changed.size(), 0);
    // A failed save does not block the next one.
    EXPECT_THROW(runTask(store.saveLocalData()), FileError);
}

TEST_F(TestAppStoreLocalData, BackToBackSavesEndWithTheSecondSnapshot)
{
    QSignalSpy changed(m_store.get(), &AppStore::changed);
    // A QCoro task starts running when it is called, so this save is requested with the old value
    // before the next line changes it. Holding the task in a variable lets the second save be
    // requested before the first has been awaited.
    QCoro::Task<void> first = m_store->saveLocalData();
    runTask(m_store->setNotificationsEnabled(false)); // second snapshot, requested while the first may wait
    runTask(std::move(first));
    EXPECT_EQ(readData()["notificationsEnabled"], Json(false));
    // The first snapshot was written before it and kept as ".previous".
    EXPECT_EQ(json::parse(readFile(previousSiblingPath(m_path)))["notificationsEnabled"], Json(true));
    processPendingEvents();
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(TestAppStoreLocalData, NothingIsSavedOrNotifiedAfterDispose)
{
    QSignalSpy changed(m_store.get(), &AppStore::changed);
    m_store->dispose();
    // Saving after dispose finishes normally and does nothing; the caller gets no error.
    runTask(m_store->saveLocalData());
    processPendingEvents();
    EXPECT_FALSE(QFileInfo::exists(m_path));
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(TestAppStoreLocalData, SaveWaitingWhenDisposedWritesButDoesNotNotify)
{
    QSignalSpy changed(m_store.get(), &AppStore::changed);
    // Both saves are requested before dispose, and that decides the outcome: a save requested
    // later is dropped, as the previous test shows, while these still reach the disk.
    QCoro::Task<void> first = m_store->saveLocalData();
    QCoro::Task<void> second = m_store->setNotificationsEnabled(false); // waits behind the first on the chain
    m_store->dispose();
    // The first save may already have signalled by now, so the count at dispose is the baseline
    // rather than zero.
    const qsizetype atDispose = changed.size();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(readData()["notificationsEnabled"], Json(false)) << "the requested write still happens";
    processPendingEvents();
    EXPECT_EQ(changed.size(), atDispose);
}

TEST_F(TestAppStoreLocalData, StatisticsLayoutIsWrittenSorted)
{
    // hidden is a set without an order of its own, so sorting on output keeps the file the same
    // from one save to the next. xyz is not a known tile and disappears on reading.
    const StatisticsLayout layout = StatisticsLayout::fromJson(Json{{"hidden", {"wheels", "area", "orders", "xyz"}}});
    EXPECT_EQ(layout.toJson(), (Json{{"hidden", {"area", "orders", "wheels"}}}));
    // Input of the wrong shape, a list at the top or a plain string for hidden, gives an empty
    // layout instead of an error.
    EXPECT_TRUE(StatisticsLayout::fromJson(Json::array()).hidden.isEmpty());
    EXPECT_TRUE(StatisticsLayout::fromJson(Json{{"hidden", "orders"}}).hidden.isEmpty());
    // Fails when the number of tiles changes, so it has to be updated together with the list.
    EXPECT_EQ(StatisticsLayout::tileIds().size(), 12);
}

TEST_F(TestAppStoreLocalData, OnlyTheNewest500NotificationKeysAreLoaded)
{
    Json keys = Json::array();
    // The keys run oldest first, n0 to n519. Loading keeps the last 500, so 520 - 500 = 20 are cut
    // from the front and n20 becomes the first.
    for (int i = 0; i < 520; ++i)
        keys.push_back("n" + std::to_string(i));
    writeData(Json{{"sentNotificationKeys", keys}});
    runTask(m_store->loadLocalData());
    ASSERT_EQ(m_store->data().sentNotificationKeys.size(), 500);
    EXPECT_EQ(m_store->data().sentNotificationKeys.first(), QStringLiteral("n20"));
}

// The sub-stores' blocks lose only what cannot be read: queued writes around a damaged one survive the load and
// the next save, instead of the whole outbox.
TEST_F(TestAppStoreLocalData, SubStoreBlocksKeepTheElementsThatCanBeRead)
{
    Json data = Json::object();
    // The numeric principal is dropped and leaves none. The second record lacks its order id, and
    // the outbox has a string between two good entries. The entry for o2 has no matching record,
    // which is no reason to drop it.
    data["installationsWorkspace"] =
        Json{{"company", "c"},
             {"principal", 7},
             {"records", Json::array({installationRecord("o1"), Json{{"status", "planned"}}})},
             {"outbox", Json::array({installationEntry("o1"), "zepsuty", installationEntry("o2")})}};
    // The first record gives no revision or generation and is still accepted. In pending the
    // number is skipped and the repeated r1 is merged, leaving one. A flight that is not an object
    // becomes null, and the text in readable becomes false while editable beside it is kept.
    data["productionWorkspace"] =
        Json{{"company", "c"},
             {"records", Json::array({Json{{"id", "r1"}, {"kind", "batch"}, {"data", Json::object()}}, 5})},
             {"pending", Json::array({"r1", 7, "r1"})},
             {"flight", "nie obiekt"},
             {"readable", "tak"},
             {"editable", true}};
    writeData(data);
    runTask(m_store->loadLocalData());

    const InstallationStore& installations = m_store->installationsWorkspace();
    EXPECT_EQ(installations.company(), QStringLiteral("c"));
    EXPECT_FALSE(installations.principal().has_value());
    EXPECT_EQ(installations.records().size(), 1);
    ASSERT_EQ(installations.outbox().size(), 2);
    // o2 stood at index 2 in the file and moves to 1 when the damaged entry is left out.
    EXPECT_EQ(installations.outbox()[1]["orderId"], "o2");
    const ProductionStore& production = m_store->productionWorkspace();
    EXPECT_EQ(production.records().size(), 1);
    EXPECT_EQ(production.pending(), QStringList{QStringLiteral("r1")});
    EXPECT_TRUE(production.flight().is_null());
    EXPECT_EQ(production.toJson()["readable"], false);
    EXPECT_EQ(production.toJson()["editable"], true);

    const QStringList problems = m_store->loadProblems();
    // These problems start with their place, using the index in the file and not the one after
    // skipping. The colon added in the comparison closes the path, so a longer path with the same
    // beginning does not count.
    for (const char* where :
         {"installationsWorkspace.principal", "installationsWorkspace.records[1]", "installationsWorkspace.outbox[1]",
          "productionWorkspace.records[1]", "productionWorkspace.pending[1]", "productionWorkspace.flight",
          "productionWorkspace.readable"}) {
        EXPECT_TRUE(std::any_of(problems.cbegin(), problems.cend(), [where](const QString& problem) {
            return problem.startsWith(QString::fromLatin1(where) + QLatin1Char(':'));
        })) << where;
    }
    EXPECT_TRUE(m_store->preservedDamagedFile().has_value());

    runTask(m_store->saveLocalData());
    EXPECT_EQ(readData()["installationsWorkspace"]["outbox"].size(), 2u);
}

} // namespace
} // namespace tinctoria::test
