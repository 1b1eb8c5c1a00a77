// The restore of a backup on a store whose server cannot be reached: the check of the text as a table of its
// refusals, and the merge of an accepted backup into the lists with the entries it queues.

#include "support/BackupFixture.h"
#include "support/OrdersFixture.h"

#include "base/Ids.h"
#include "store/AppStore.h"
#include "sync/AtomicJsonFile.h"
#include "sync/BackupCheck.h"

#include <functional>

namespace tinctoria::test {
namespace {

// Texts that several rows and tests expect. They are compared whole, so a change of wording in the
// store has to be made here too.
const QString restoredText = QStringLiteral("Kopia danych została przywrócona.");
const QString damagedText = QStringLiteral("Plik kopii jest uszkodzony lub ma nieprawidłowy format.");
const QString idsText = QStringLiteral("Kopia zawiera puste lub powtórzone identyfikatory danych.");

// A backup of company A with a new customer and an order of the store's customer on the store's paints.
Json baseBackup()
{
    BackupContents contents;
    Customer customer;
    customer.id = QStringLiteral("c-new");
    customer.name = QStringLiteral("Anna Nowak");
    contents.customers.append(customer);
    Order order = gateOrder(QStringLiteral("55555555-5555-4555-8555-555555555555"));
    // Gives the order a primer that the store does have, so the unchanged backup passes the paint
    // checks and a row can break one reference by changing a single key.
    order.requiresPrimer = true;
    order.primerPowderId = primerCard;
    contents.orders.append(order);
    // The export time is 2026-01-01T00:00:00Z in microseconds, fixed so that the document does not
    // depend on the clock.
    return buildBackupDocument(contents, companyA, Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL, true));
}

// One case of the check table. The steps run in the order store, backup, text: the first edits the
// data before the store loads it, the second edits the backup as JSON, and the last edits the
// dumped text for cases a Json value cannot express.
struct CheckRow {
    const char* name;
    std::function<void(Json& data)> store;
    std::function<void(Json& backup)> backup;
    std::optional<QString> expected; // none: restored
    // The text as written, when the row is about the text itself.
    std::function<QString(const QString& text)> text = {};
};
// Makes GoogleTest print a failing row by its name; lookup goes by the namespace of CheckRow.
void PrintTo(const CheckRow& row, std::ostream* os) { *os << row.name; }

// The step of a row that leaves its document unchanged. The test calls store and backup without
// testing them for being set, so a row has to give both.
void asIs(Json&) {}

// The reference points into the list, so a push_back to that list can invalidate it. Take a copy
// first when the record is to be changed and then added.
Json& firstCustomer(Json& backup) { return backup["customers"][0]; }
Json& firstOrder(Json& backup) { return backup["orders"][0]; }

// The text with the JSON text of `marker` (a string value put there by the row's backup step) replaced.
std::function<QString(const QString&)> replacing(const char* marker, QByteArray with)
{
    // The marker is dumped with its quotes, so the whole string value is replaced and not just the
    // letters: "defaultRateM2":"RATE" becomes "defaultRateM2":1e400, a number. Both texts are
    // captured by value because the returned function outlives this call, and the replacement
    // works on a copy because QString::replace() changes its object.
    return [marker = QString::fromUtf8(json::dump(Json(marker))), with = QString::fromUtf8(with)](const QString& text) {
        return QString(text).replace(marker, with);
    };
}
// A value nested as deep as a hostile file nests it, far past what any reader takes.
QByteArray deepValue() { return QByteArray(60000, '[') + QByteArray(60000, ']'); }

// The fixture supplies the store, its base data and load(); the row supplies the deviation from a
// backup that would be accepted.
class TestAppStoreBackupCheck : public OrdersFixture, public ::testing::WithParamInterface<CheckRow> {};

// Runs one row from loading to the verdict. A row with several faults tells which check comes
// first, since a single message is returned.
TEST_P(TestAppStoreBackupCheck, TheFirstFailingCheckGivesItsMessage)
{
    const CheckRow& row = GetParam();
    Json data = baseData();
    row.store(data);
    // The row's change has to be in the data before this load; changed later, it would not reach
    // the store.
    load(data);
    Json backup = baseBackup();
    row.backup(backup);
    QString text = QString::fromUtf8(json::dump(backup));
    if (row.text)
        text = row.text(text);
    // Taken after the load and before the check. One row starts with an entry in the queue, so the
    // queue is compared with its earlier size and not with zero.
    const qsizetype queuedBefore = m_store->data().pendingOperations.size();
    const QByteArray fileBefore = readFile(m_path);

    EXPECT_EQ(runTask(m_store->validateBackup(text)), row.expected);
    // A refusal must leave no trace: nothing is queued, the backup's new customer is not in the
    // lists, and the file is the same byte for byte.
    if (row.expected) {
        EXPECT_EQ(m_store->data().pendingOperations.size(), queuedBefore);
        EXPECT_FALSE(m_store->customerById(QStringLiteral("c-new")).has_value());
        EXPECT_EQ(readFile(m_path), fileBefore);
    } else {
        EXPECT_EQ(m_store->actionNotice(), restoredText);
    }
}

// The rows follow the checks: who may restore and when, the text, format and version, the company,
// the lists and their ids, the records, and last the references between them. For the version, 4
// and 0.9 are unsupported, 3.7 is accepted, and "3" as text makes the file damaged.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAppStoreBackupCheck,
    ::testing::Values(
        CheckRow{"OnlyTheOwner", [](Json& d) { d["memberRole"] = "manager"; }, asIs,
                 QStringLiteral("Kopię może przywrócić tylko właściciel lakierni.")},
        CheckRow{"ChangesWaitingToBeSent",
                 [](Json& d) {
                     // A single waiting change is enough to refuse the restore. Its payload is
                     // empty because the row is about the queue not being empty.
                     d["pendingOperations"] = Json::array(
                         {PendingOperation{QStringLiteral("op-1"), QStringLiteral("patch_order"), Json::object(),
                                           Instant::fromMicrosSinceEpoch(0, true)}
                              .toJson()});
                 },
                 asIs, QStringLiteral("Zakończ synchronizację bieżących zmian przed przywróceniem kopii.")},
        CheckRow{"ExactlyTheSizeLimit", asIs, asIs, std::nullopt,
                 [](const QString& text) { return text + QString(maxBackupTextLength - text.size(), QLatin1Char(' ')); }},
        CheckRow{"OneOverTheSizeLimit", asIs, asIs, QStringLiteral("Plik kopii jest zbyt duży."),
                 [](const QString& text) {
                     // JSON allows spaces after the document, so padding changes the length and
                     // nothing else. A text of 2000 characters gets the limit minus 2000 plus 1
                     // spaces and ends one over; the row before it ends exactly on the limit and
                     // is restored.
                     return text + QString(maxBackupTextLength - text.size() + 1, QLatin1Char(' '));
                 }},
        CheckRow{"NotJson", asIs, asIs, damagedText, [](const QString& text) { return text.left(20); }},
        CheckRow{"NotAnObject", asIs, asIs, damagedText, [](const QString&) { return QStringLiteral("[1]"); }},
        CheckRow{"OtherFormat", asIs, [](Json& b) { b["format"] = "Tinctoria invoices"; },
                 QStringLiteral("To nie jest kopia danych Tinctoria.")},
        CheckRow{"VersionMissing", asIs, [](Json& b) { b.erase("version"); },
                 QStringLiteral("Nieobsługiwana wersja kopii danych.")},
        CheckRow{"VersionFour", asIs, [](Json& b) { b["version"] = 4; },
                 QStringLiteral("Nieobsługiwana wersja kopii danych.")},
        CheckRow{"VersionBelowOne", asIs, [](Json& b) { b["version"] = 0.9; },
                 QStringLiteral("Nieobsługiwana wersja kopii danych.")},
        CheckRow{"VersionAsText", asIs, [](Json& b) { b["version"] = "3"; }, damagedText},
        CheckRow{"VersionWithFraction", asIs, [](Json& b) { b["version"] = 3.7; }, std::nullopt},
        CheckRow{"OtherCompany", asIs, [](Json& b) { b["companyId"] = "00000000-0000-4000-8000-000000000000"; },
                 QStringLiteral("Kopia pochodzi z innej lakierni lub nie ma identyfikatora lakierni. Skontaktuj się "
                                "z administratorem.")},
        CheckRow{"NoCompanyInTheBackup", asIs, [](Json& b) { b.erase("companyId"); },
                 QStringLiteral("Kopia pochodzi z innej lakierni lub nie ma identyfikatora lakierni. Skontaktuj się "
                                "z administratorem.")},
        CheckRow{"StoreWithoutCompany", [](Json& d) { d.erase("companyId"); }, asIs,
                 QStringLiteral("Zaloguj się do lakierni, z której pochodzi kopia.")},
        CheckRow{"VersionThreeWithoutApplicators", asIs, [](Json& b) { b.erase("applicators"); }, damagedText},
        CheckRow{"VersionTwoWithoutApplicators", asIs,
                 [](Json& b) {
                     // Version 2 may come without applicators, here given as null, while the row
                     // above shows that version 3 without the list counts as damaged.
                     b["version"] = 2;
                     b["applicators"] = nullptr;
                 },
                 std::nullopt},
        CheckRow{"CustomersNotAList", asIs, [](Json& b) { b["customers"] = Json::object(); }, damagedText},
        CheckRow{"RepeatedId", asIs, [](Json& b) { b["customers"].push_back(firstCustomer(b)); }, idsText},
        CheckRow{"BlankId", asIs, [](Json& b) { firstCustomer(b)["id"] = "   "; }, idsText},
        CheckRow{"IdNotText", asIs, [](Json& b) { firstOrder(b)["id"] = 5; }, idsText},
        CheckRow{"IdsDifferByATrailingSpace", asIs,
                 [](Json& b) {
                     // Ids are compared exactly, so "c-new" and "c-new " are two customers. Only
                     // an id made wholly of spaces, as in the BlankId row, counts as empty.
                     Json twin = firstCustomer(b);
                     twin["id"] = "c-new ";
                     b["customers"].push_back(twin);
                 },
                 std::nullopt},
        CheckRow{"RecordUnreadable", asIs, [](Json& b) { firstCustomer(b).erase("name"); }, damagedText},
        // Every list's ids are checked before any record is read, whichever list comes first.
        CheckRow{"RepeatedIdOfALaterListBeforeAnUnreadableRecord", asIs,
                 [](Json& b) {
                     // Two faults at once: a customer without a name and an order given twice. The
                     // message about ids wins although the customers come first, which proves the
                     // order of the two passes.
                     firstCustomer(b).erase("name");
                     b["orders"].push_back(firstOrder(b));
                 },
                 idsText},
        CheckRow{"TheFormatBeforeTheRecords", asIs,
                 [](Json& b) {
                     // Again two faults. The repeated customer id would give the ids message, so
                     // getting the format message shows that the format is checked before the
                     // lists.
                     b["format"] = "Tinctoria invoices";
                     b["customers"].push_back(firstCustomer(b));
                 },
                 QStringLiteral("To nie jest kopia danych Tinctoria.")},
        CheckRow{"VersionThreeWithAnEmptyList", asIs, [](Json& b) { b["applicators"] = Json::array(); }, std::nullopt},
        // A key given twice counts by its later value, as a JSON reader takes it.
        CheckRow{"ListGivenTwiceCountsByItsLaterValue", asIs, asIs, std::nullopt,
                 [](const QString& text) {
                     // Puts a bad customers list in front of the real one. The replacement finds
                     // its place only while "format" is the first key of the dumped document, so
                     // this row depends on that order.
                     return QString(text).replace(QStringLiteral("{\"format\""),
                                                  QStringLiteral("{\"customers\":[1,1],\"format\""));
                 }},
        CheckRow{"ListGivenTwiceLaterNotAList", asIs, asIs, damagedText,
                 [](const QString& text) -> QString {
                     // The last brace closes the document, so the second customers key lands at
                     // its end, after the real list. Its value 7 is the one that counts, and it is
                     // not a list.
                     const qsizetype end = text.lastIndexOf(QLatin1Char('}'));
                     return text.left(end) + QStringLiteral(",\"customers\":7}");
                 }},
        CheckRow{"DeepValueAsACustomersName", asIs, [](Json& b) { firstCustomer(b)["name"] = "DEEP"; }, damagedText,
                 replacing("DEEP", deepValue())},
        CheckRow{"DeepValueAsAnItemsName", asIs,
                 [](Json& b) {
                     // Builds an otherwise plain item around the marker. The nested value replaces
                     // the name in the text later, which puts it one level deeper than in the
                     // customer row.
                     firstOrder(b)["items"] =
                         Json::array({{{"id", "i-1"}, {"name", "DEEP"}, {"quantity", 1}, {"areaM2", 1.0}}});
                 },
                 damagedText, replacing("DEEP", deepValue())},
        CheckRow{"DeepValueUnderAnUnknownKey", asIs, [](Json& b) { firstOrder(b)["extra"] = "DEEP"; }, damagedText,
                 replacing("DEEP", deepValue())},
        CheckRow{"RateBeyondADouble", asIs, [](Json& b) { firstCustomer(b)["defaultRateM2"] = "RATE"; }, damagedText,
                 replacing("RATE", "1e400")},
        CheckRow{"CoatingRecordsNotAList", asIs, [](Json& b) { b["coatingRecords"] = "x"; }, damagedText},
        CheckRow{"OrderOfAnUnknownCustomer", asIs, [](Json& b) { firstOrder(b)["customerId"] = "c-gone"; },
                 QStringLiteral("Kopia zawiera zlecenie bez odpowiadającego klienta.")},
        CheckRow{"WalkInOrderNeedsNoCustomer", asIs,
                 [](Json& b) {
                     // An empty customerId would fail the customer check if it were looked up;
                     // with a walk-in name the order stands without a customer.
                     firstOrder(b)["customerId"] = "";
                     firstOrder(b)["walkInName"] = "Pan Adam";
                 },
                 std::nullopt},
        CheckRow{"ReservationOfAnUnknownPaint", asIs, [](Json& b) { firstOrder(b)["reservedPowderId"] = "p-gone"; },
                 QStringLiteral("Kopia zawiera rezerwację nieistniejącej farby.")},
        CheckRow{"PrimerOfAnUnknownPaint", asIs, [](Json& b) { firstOrder(b)["primerPowderId"] = "p-gone"; },
                 QStringLiteral("Kopia zawiera podkład przypisany do nieistniejącej farby.")},
        CheckRow{"ClearCoatOfAnUnknownPaint", asIs, [](Json& b) { firstOrder(b)["clearcoatPowderId"] = "p-gone"; },
                 QStringLiteral("Kopia zawiera podkład przypisany do nieistniejącej farby.")},
        CheckRow{"PaintingHistoryOfTheCompany", asIs,
                 [](Json& b) {
                     // One record is enough for the refusal, and its order id "o" need not exist
                     // in the backup. In a company the history cannot be restored this way, even
                     // by the owner.
                     b["coatingRecords"] = Json::array(
                         {CoatingRecord{QStringLiteral("o"), Instant::fromMicrosSinceEpoch(0, true), 1, 1}.toJson()});
                 },
                 QStringLiteral("Ta kopia zawiera historię malowania. Pełne przywrócenie historii i magazynu wymaga "
                                "administratora.")},
        CheckRow{"PaintingHistoryWithoutACompany", [](Json& d) { d.erase("companyId"); },
                 [](Json& b) {
                     // Neither the store nor the backup has a company here, so the two agree, and
                     // the same painting record that is refused within a company is accepted.
                     b["companyId"] = nullptr;
                     b["coatingRecords"] = Json::array(
                         {CoatingRecord{QStringLiteral("o"), Instant::fromMicrosSinceEpoch(0, true), 1, 1}.toJson()});
                 },
                 std::nullopt}),
    [](const ::testing::TestParamInfo<CheckRow>& info) { return std::string(info.param.name); });

using TestAppStoreBackupRestore = OrdersFixture;

// The lists are merged, so an empty backup removes nothing from them, but the painting history is
// replaced by the backup's, which here is empty.
TEST_F(TestAppStoreBackupRestore, AnEmptyBackupWritesNothingAndClearsThePaintingHistory)
{
    Json data = baseData();
    data["coatingRecords"] =
        Json::array({CoatingRecord{QStringLiteral("o"), Instant::fromMicrosSinceEpoch(0, true), 1, 1}.toJson()});
    load(data);
    const Json backup = buildBackupDocument(BackupContents{}, companyA, Instant::fromMicrosSinceEpoch(0, true));
    EXPECT_EQ(runTask(m_store->validateBackup(QString::fromUtf8(json::dump(backup)))), std::nullopt);
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(m_store->data().coatingRecords.isEmpty());
    // Checked in the file too, because a history cleared only in memory would come back with the
    // next load.
    EXPECT_TRUE(readData()["coatingRecords"].empty());
    EXPECT_EQ(m_store->actionNotice(), restoredText);
    // The store's own customer is still there: absence from the backup does not delete a record.
    EXPECT_EQ(m_store->data().customers.size(), 1);
}

TEST_F(TestAppStoreBackupRestore, OfflineRestoreQueuesEveryRecordInOrderAndMergesTheLists)
{
    // A customer the backup does not know, to show that the merge keeps records that exist only in
    // the store.
    Customer local;
    local.id = QStringLiteral("c-local");
    local.name = QStringLiteral("Ania tylko tu");
    Json data = baseData();
    data["customers"].push_back(local.toJson());
    load(data);

    BackupContents contents = sampleWorkshop();
    // A copy of a customer the store holds, with the same id and another name. The id is what
    // makes the merge replace the record instead of adding one.
    Customer changed = *m_store->customerById(customerA);
    changed.name = QStringLiteral("Jan Kowalski z kopii");
    contents.customers.prepend(changed);
    // The sample must contain an item without an id, or the check further down that one is
    // assigned would prove nothing.
    ASSERT_TRUE(contents.orders[0].items[1].id.isEmpty());
    // Calls the restore directly with the contents, so the checks made on a backup's text are not
    // part of this test.
    EXPECT_EQ(runTask(m_store->restoreBackupData(contents)), std::nullopt);

    // Two customers, two paints, the order, then one applicator. The order refers to a paint of
    // the same backup, so the paints have to stand before it for a queue that is sent from the
    // front.
    EXPECT_EQ(queuedTypes(), (QStringList{"upsert", "upsert", "upsert", "upsert", "create_order", "upsert"}));
    const QList<PendingOperation>& queued = m_store->data().pendingOperations;
    EXPECT_EQ(queued[0].payload["table"], "customers");
    EXPECT_EQ(queued[2].payload["table"], "powders");
    // The queued row must be the one powderToRow() builds, so a restored paint is sent in the same
    // shape as that function gives.
    EXPECT_EQ(queued[2].payload["data"], m_store->powderToRow(contents.powders[0]));
    EXPECT_EQ(queued[5].payload["table"], "applicators");
    EXPECT_FALSE(queued[4].payload.contains("atomic"));

    // The order row carries every column and no measurements column for an order without measurements.
    const Json& orderRow = queued[4].payload["order"];
    EXPECT_FALSE(orderRow.contains("coating_measurements"));
    EXPECT_EQ(orderRow["company_id"], companyA.toStdString());
    EXPECT_EQ(orderRow["primer_powder_id"], contents.powders[1].id.toStdString());
    EXPECT_EQ(orderRow["revenue_gross"], 240.0);
    // A missing due date is sent as an explicit null and not left out, unlike the measurements
    // column above.
    EXPECT_TRUE(orderRow["payment_due_at"].is_null());

    // The item that had no id has one, the same in the row sent and in the held order.
    const Json& items = queued[4].payload["items"];
    // Guards the access to items[1] below, which needs a second element.
    ASSERT_EQ(items.size(), 2u);
    const QString newItemId = json::qstr(items[1]["id"].get<std::string>());
    // The length of a UUID as text: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(newItemId.size(), 36);
    const std::optional<Order> heldOrder = m_store->orderById(contents.orders[0].id);
    ASSERT_TRUE(heldOrder.has_value());
    // If the row and the held order were given ids separately, the server and this device would
    // know the same item under two ids. The item that came with an id keeps it.
    EXPECT_EQ(heldOrder->items[1].id, newItemId);
    EXPECT_EQ(heldOrder->items[0].id, contents.orders[0].items[0].id);

    // Replaced in place, appended, kept, and sorted.
    QStringList names;
    // Three names from three sources: "Ania tylko tu" was only in the store, "Jan Kowalski" is
    // appended from the sample, and "Jan Kowalski z kopii" replaces the store's record with the
    // same id. A merge that appended the changed record instead would give four names.
    for (const Customer& customer : m_store->data().customers)
        names.append(customer.name);
    EXPECT_EQ(names, (QStringList{"Ania tylko tu", "Jan Kowalski", "Jan Kowalski z kopii"}));
    EXPECT_EQ(m_store->data().powders.size(), 5);
    EXPECT_EQ(m_store->data().applicators, contents.applicators);
    EXPECT_EQ(m_store->actionNotice(), restoredText);
    // All six entries are in the file as well, so the queue would survive a restart before
    // anything was sent.
    EXPECT_EQ(readData()["pendingOperations"].size(), 6u);
}

// Offline, the restore's entries and merged lists go to the file in one write; when that write fails, neither the
// queue nor any list keeps anything of the backup.
TEST_F(TestAppStoreBackupRestore, AFailedWriteOfAnOfflineRestoreLeavesEverythingAsItWas)
{
    load();
    // A copy, not a reference, so it keeps the state before the restore whatever the store does to
    // its own data afterwards.
    const WorkshopData before = m_store->data();
    const QByteArray fileBefore = readFile(m_path);
    // A folder where the next version of the data file is written: the write cannot happen.
    ASSERT_TRUE(QDir().mkpath(nextSiblingPath(m_path)));

    BackupContents contents = sampleWorkshop();
    // The backup both changes an existing customer and brings new records, so a merge left half
    // done would show as a replaced name or as a longer list.
    Customer changed = *m_store->customerById(customerA);
    changed.name = QStringLiteral("Jan Kowalski z kopii");
    contents.customers.prepend(changed);
    // The restore has to report an error, but its wording is not fixed here.
    EXPECT_TRUE(runTask(m_store->restoreBackupData(contents)).has_value());

    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    // The lists are compared by content and not by size, because a replaced customer would leave
    // the size as it was.
    EXPECT_EQ(m_store->data().customers, before.customers);
    EXPECT_EQ(m_store->data().orders, before.orders);
    EXPECT_EQ(m_store->data().powders, before.powders);
    EXPECT_EQ(m_store->data().applicators, before.applicators);
    EXPECT_EQ(readFile(m_path), fileBefore);
    // A failed restore must not announce success.
    EXPECT_NE(m_store->actionNotice(), restoredText);
}

TEST_F(TestAppStoreBackupRestore, AMeasuredOrderCarriesItsMeasurementsAndTheDueDateAsHeld)
{
    load();
    BackupContents contents;
    Order order = gateOrder(QStringLiteral("66666666-6666-4666-8666-666666666666"));
    CoatingMeasurement measurement;
    measurement.id = generateUuid();
    measurement.inspector = QStringLiteral("Ola");
    measurement.measuredAt = Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL, true);
    // One measured point, enough for the order to count as measured and so to carry the column
    // that an unmeasured order leaves out.
    measurement.points = {CoatingMeasurementPoint{QStringLiteral("Rama"), 85}};
    order.coatingMeasurements = {measurement};
    // Late in the evening in local time. At UTC-1, for example, the same instant is 00:30 on 1
    // April in UTC, so a date taken from UTC there would be a day late; the row has to hold the
    // local day, 2026-03-31.
    order.paymentDueAt = Instant::fromLocalFields(2026, 3, 31, 23, 30);
    contents.orders.append(order);
    EXPECT_EQ(runTask(m_store->restoreBackupData(contents)), std::nullopt);
    // The order is the only record in this backup, so its entry is the last one in the queue.
    const Json& row = m_store->data().pendingOperations.last().payload["order"];
    EXPECT_EQ(row["coating_measurements"], Json::array({measurement.toJson()}));
    EXPECT_EQ(row["payment_due_at"], "2026-03-31");
}

TEST_F(TestAppStoreBackupRestore, WithoutACompanyTheBackupStaysOnThisDevice)
{
    Json data = baseData();
    // Without the company in its data the store has nowhere to send changes, which is the
    // condition under test.
    data.erase("companyId");
    load(data);
    BackupContents contents = sampleWorkshop();
    contents.coatingRecords = {CoatingRecord{QStringLiteral("o"), Instant::fromMicrosSinceEpoch(0, true), 1, 1}};
    // The document is built without a company as well, since the check refuses a backup whose
    // company differs from the store's.
    const Json backup = buildBackupDocument(contents, std::nullopt, Instant::fromMicrosSinceEpoch(0, true));
    EXPECT_EQ(runTask(m_store->validateBackup(QString::fromUtf8(json::dump(backup)))), std::nullopt);
    // Nothing is queued although records were merged; the next checks show that they did arrive.
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    // The customer from the base data and the one from the sample.
    EXPECT_EQ(m_store->data().customers.size(), 2);
    EXPECT_EQ(m_store->data().coatingRecords, contents.coatingRecords);
    // The restored order is also in the file, which matters more here, as no server will hold a
    // copy.
    EXPECT_EQ(readData()["orders"].size(), 1u);
}

} // namespace
} // namespace tinctoria::test
