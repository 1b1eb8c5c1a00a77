// The offline-first write entry against the local backend: sent at once when it can be, kept on the device when the
// server cannot be reached, dropped when the server refuses it, and never recorded when the data file cannot be
// written. Every test ends by comparing the store's side with the rows of the server.

#include "support/TwoSidedStoreTest.h"

#include "base/ActionErrorMessage.h"
#include "base/Errors.h"
#include "sync/FileError.h"

#include <QDir>

#include <cmath>

namespace tinctoria::test {
namespace {

// Adds nothing to the base; the name only groups the tests. They follow one change through its
// life: it enters pendingOperations, is saved to the data file, goes to the server and leaves the
// queue again, and each test breaks that path at a different step. savedPendingIds() shows the
// file's side and pendingIds() the memory's, so the tests can tell whether the two agree.
class TestAppStoreQueue : public TwoSidedStoreTest {};

TEST_F(TestAppStoreQueue, SentChangeIsSavedFirstThenSentAndLeavesTheQueue)
{
    auto store = makeStore();
    seedDataFile(*store);
    signIn(*store);
    // The counter rises by 1 when the entry is queued and by 1 more when the attempt is over: with
    // a start of n, n + 1 is seen during the send and n + 2 after it.
    const qint64 counterBefore = store->changeCounter();
    const Customer kowalski = customer(QStringLiteral("Kowalski"));

    // The server holds the request back, so the file and the counter can be looked at while it is out.
    LocalBackend::instance().stallNext(1, 800, QStringLiteral("/rest/v1/rpc/save_company_record"));
    // A QCoro task starts running when it is called, so the change is already under way here, and
    // waitUntil() can watch it before its result is taken.
    QCoro::Task<bool> queued = queueCustomer(*store, kowalski);
    ASSERT_TRUE(waitUntil([&] { return savedPendingIds().size() == 1; }));
    // Both values are noted while the request is out, because they change again once the task has
    // ended.
    const int savedEntriesDuringSend = int(savedPendingIds().size());
    const qint64 counterDuringSend = store->changeCounter();
    const bool sent = runTask(std::move(queued));

    EXPECT_TRUE(sent);
    EXPECT_EQ(savedEntriesDuringSend, 1) << "the entry must be on disk before the request goes out";
    EXPECT_EQ(counterDuringSend, counterBefore + 1);
    EXPECT_EQ(store->changeCounter(), counterBefore + 2);
    EXPECT_FALSE(store->syncStatus().has_value());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    EXPECT_EQ(serverCustomers(), (QList<std::pair<QString, QString>>{{kowalski.id, kowalski.name}}));
}

TEST_F(TestAppStoreQueue, StoreOperationReachesTheBackend)
{
    auto store = makeStore();
    seedDataFile(*store);
    signIn(*store);

    // addCustomer() reports a failure as a message, so nullopt means that it went through.
    EXPECT_EQ(runTask(store->addCustomer(customer(QStringLiteral("Nowak")))), std::nullopt);
    EXPECT_EQ(runTask(store->addCustomer(customer(QStringLiteral("Adamczyk")))), std::nullopt);

    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_EQ(serverCustomers().size(), 2);
    EXPECT_EQ(storeCustomers(*store), serverCustomers());
}

TEST_F(TestAppStoreQueue, OfflineChangesWaitOnTheDeviceAndReplayInOrder)
{
    const QString session = savedSession();
    Customer kowalski = customer(QStringLiteral("Kowalski"));
    const Customer nowak = customer(QStringLiteral("Nowak"));
    {
        auto offline = makeStore(LocalBackend::instance().closedPortUrl());
        seedDataFile(*offline);
        runTask(offline->backend().auth().restoreSession(session));
        // Without a session nothing would be sent at all, and the test would pass without the
        // failed connection it is about.
        ASSERT_TRUE(offline->hasSession());

        // The first change is tried and fails to connect; the others find it waiting and are not tried at all.
        EXPECT_EQ(runTask(offline->addCustomer(kowalski)), std::nullopt);
        kowalski.name = QStringLiteral("Kowalski i syn");
        EXPECT_EQ(runTask(offline->updateCustomer(kowalski)), std::nullopt);
        EXPECT_EQ(runTask(offline->addCustomer(nowak)), std::nullopt);
        EXPECT_EQ(runTask(offline->deleteCustomer(nowak)), std::nullopt);

        EXPECT_EQ(offline->syncStatus(), AppStore::queuedChangesNotice);
        EXPECT_EQ(offline->syncStatus(), QStringLiteral("Zmiany zapisane na urządzeniu — oczekują na synchronizację."));
        // Four changes make four entries: the rename is not merged into the first add, and the
        // delete does not cancel the add of the same customer.
        ASSERT_EQ(offline->data().pendingOperations.size(), 4);
        EXPECT_EQ(savedPendingIds(), pendingIds(*offline));
        EXPECT_TRUE(serverCustomers().isEmpty());
        offline->dispose();
    }

    // The backend is back: the next start replays the queue oldest first.
    auto online = makeStore();
    runTask(online->loadLocalData());
    // The entries must have come from the file, since this is a new store, and they must be there
    // before signing in gives it a chance to send them.
    ASSERT_EQ(online->data().pendingOperations.size(), 4);
    signIn(*online);
    runTask(online->flushPendingOperations());

    EXPECT_TRUE(online->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    // This result needs the right order: with the rename before the add, the old name would win,
    // and with the delete before the add, Nowak would still be there.
    EXPECT_EQ(serverCustomers(), (QList<std::pair<QString, QString>>{{kowalski.id, QStringLiteral("Kowalski i syn")}}));
    EXPECT_EQ(storeCustomers(*online), serverCustomers());
}

TEST_F(TestAppStoreQueue, WithoutSessionNothingIsSent)
{
    auto store = makeStore();
    seedDataFile(*store);
    const qint64 counterBefore = store->changeCounter();

    // The entry has no row: had it been sent, its send would have failed and taken it off the queue.
    const bool sent = runTask(store->queueOperation(QStringLiteral("upsert"), {{"table", "customers"}}));

    EXPECT_FALSE(sent);
    // The counter rises twice here too, although nothing was sent and the entry stays.
    EXPECT_EQ(store->changeCounter(), counterBefore + 2);
    EXPECT_EQ(store->syncStatus(), AppStore::queuedChangesNotice);
    EXPECT_EQ(savedPendingIds(), pendingIds(*store));
    EXPECT_EQ(pendingIds(*store).size(), 1);
    EXPECT_TRUE(serverCustomers().isEmpty());
}

TEST_F(TestAppStoreQueue, SecondChangeWaitsForTheFirstAndStaysBehindIt)
{
    auto store = makeStore();
    seedDataFile(*store);
    signIn(*store);
    const Customer first = customer(QStringLiteral("Pierwszy"));
    const Customer second = customer(QStringLiteral("Drugi"));
    // The server takes the first change but its answer never arrives.
    LocalBackend::instance().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/save_company_record"));

    // Both tasks are started before either is waited for, so the second change is queued while the
    // first is still out. It returns false without being sent, because sending it would overtake
    // the first.
    QCoro::Task<bool> firstTask = queueCustomer(*store, first);
    QCoro::Task<bool> secondTask = queueCustomer(*store, second);
    EXPECT_FALSE(runTask(std::move(firstTask)));
    EXPECT_FALSE(runTask(std::move(secondTask)));

    ASSERT_EQ(store->data().pendingOperations.size(), 2);
    EXPECT_EQ(store->data().pendingOperations.at(0).payload.at("data").at("id"), json::utf8(first.id));
    EXPECT_EQ(store->data().pendingOperations.at(1).payload.at("data").at("id"), json::utf8(second.id));
    EXPECT_EQ(savedPendingIds(), pendingIds(*store));
    // The first row is there although its task returned false: false means that the entry is still
    // queued, not that the server lacks the change.
    EXPECT_EQ(serverCustomers(), (QList<std::pair<QString, QString>>{{first.id, first.name}}));

    // The replay sends the first again (the server keeps one row) and then the second.
    runTask(store->flushPendingOperations());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    // Drugi stands before Pierwszy although it was sent later, so this list does not show the
    // order of sending.
    EXPECT_EQ(serverCustomers(),
              (QList<std::pair<QString, QString>>{{second.id, second.name}, {first.id, first.name}}));
}

// One refusal by the server, given as HTTP status, code and message, with the text the user must
// get. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct RefusalCase {
    const char* name;
    int status;
    const char* code;
    const char* message;
    const char* expectedText;
};

void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row.name; }

// The base is not a parameterized fixture, so WithParamInterface is added beside it to provide
// GetParam().
class TestAppStoreQueueRefusal : public TwoSidedStoreTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TestAppStoreQueueRefusal, RefusedSendLeavesTheQueueAndReachesTheCallerInPolish)
{
    const RefusalCase& row = GetParam();
    auto store = makeStore();
    seedDataFile(*store);
    signIn(*store);
    // Goes through before the failure is set up, since failNext() would otherwise hit this call.
    // It also gives the last comparison a row, so that it does not merely match two empty lists.
    runTask(store->addCustomer(customer(QStringLiteral("Wcześniejszy"))));
    LocalBackend::instance().failNext(1, row.status, QString::fromUtf8(row.code), QString::fromUtf8(row.message),
                                      QStringLiteral("/rest/v1/rpc/save_company_record"));

    AppStore* target = store.get();
    const Customer refused = customer(QStringLiteral("Odrzucony"));
    // runAction() hands the failure back as a text instead of throwing, the way the user would
    // meet it.
    const std::optional<QString> message =
        runTask(store->runAction([this, target, refused]() { return queueCustomerAction(*target, refused); }));

    EXPECT_EQ(message, QString::fromUtf8(row.expectedText));
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    EXPECT_FALSE(store->syncStatus().has_value());
    EXPECT_EQ(storeCustomers(*store), serverCustomers());
}

// In the first two rows the server's message is a code that must be replaced by a Polish sentence;
// in the third it is already readable text and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TestAppStoreQueueRefusal,
    ::testing::Values(
        RefusalCase{"NotEnoughPowder", 400, "P0001", "not_enough_powder", "Za mało farby nawierzchniowej w magazynie."},
        RefusalCase{"NoRights", 403, "42501", "company_access_denied", "Brak uprawnień do usunięcia tego zlecenia."},
        RefusalCase{"OtherRefusal", 409, "23505", "Klient już istnieje", "Klient już istnieje"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(TestAppStoreQueue, RealRefusalOfTheServerDropsTheEntry)
{
    // An order with an invoice cannot be deleted: the server's own foreign key refuses it.
    LocalBackend& server = LocalBackend::instance();
    const QString orderId = generateUuid();
    server.sql(QStringLiteral("insert into public.orders (id, company_id, order_number) values ($1::uuid, $2::uuid, "
                              "'ZL/2026/0001')"),
               {orderId.toStdString(), m_companyId.toStdString()});
    // The invoice points at the order, so it can only be inserted after it.
    server.sql(QStringLiteral("insert into public.sales_invoices (id, company_id, order_id, payload) "
                              "values (gen_random_uuid(), $1::uuid, $2::uuid, '{}')"),
               {m_companyId.toStdString(), orderId.toStdString()});
    auto store = makeStore();
    seedDataFile(*store);
    signIn(*store);

    PendingOperation deletion;
    deletion.type = QStringLiteral("delete");
    deletion.payload = {{"table", "orders"}, {"id", orderId.toStdString()}, {"company_id", m_companyId.toStdString()}};
    // The exception is kept and examined after the try block, because actionErrorMessage() takes
    // the exception itself and the queue has to be checked as well.
    std::exception_ptr failure;
    try {
        runTask(store->queueOperation(deletion.type, deletion.payload));
    } catch (...) {
        failure = std::current_exception();
    }

    ASSERT_TRUE(failure);
    EXPECT_EQ(actionErrorMessage(failure),
              QStringLiteral("Zlecenie ma powiązaną fakturę. Nie zostało usunięte — zachowaj je jako dokumentację "
                             "rozliczenia."));
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    EXPECT_EQ(server
                  .sql(QStringLiteral("select count(*)::int as n from public.orders where id = $1::uuid"),
                       {orderId.toStdString()})
                  .at(0)
                  .at("n"),
              1);
}

TEST_F(TestAppStoreQueue, FailedSaveDropsTheNewEntryAndSendsNothing)
{
    // The data file's folder is a plain file, so no write can succeed.
    const QString blocker = m_folder.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LocalBackend& server = LocalBackend::instance();
    auto* client = new BackendClient(BackendSettings{server.baseUrl(), server.apiKey()});
    AppStore store(blocker + QStringLiteral("/tinctoria.json"), client);
    // Signed in, the store could send. An empty server at the end therefore shows that the failed
    // save stopped the send, not a missing session.
    runTask(store.backend().auth().signInWithPassword(m_email, m_password));
    const qint64 counterBefore = store.changeCounter();

    EXPECT_THROW(runTask(queueCustomer(store, customer(QStringLiteral("Nigdzie")))), FileError);

    // Up once when the entry was added and once when it was dropped again, so the count does not
    // return to its start although the queue does.
    EXPECT_EQ(store.changeCounter(), counterBefore + 2);
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    EXPECT_TRUE(serverCustomers().isEmpty());
}

TEST_F(TestAppStoreQueue, FailedSaveAfterTheSendKeepsTheEntryFirstInLineForTheReplay)
{
    auto store = makeStore();
    seedDataFile(*store);
    signIn(*store);
    const QString folder = m_folder.path();
    const QString movedAway = folder + QStringLiteral("-away");
    const Customer kowalski = customer(QStringLiteral("Kowalski"));
    Json payload = Json::object();
    payload["table"] = "customers";
    payload["data"] = kowalski.toRow(m_companyId);

    // While the request is out (the server holds it back), the data file's folder turns into a plain file: the save
    // after the send fails.
    LocalBackend::instance().stallNext(1, 800, QStringLiteral("/rest/v1/rpc/save_company_record"));
    QCoro::Task<bool> queued = store->queueOperation(QStringLiteral("upsert"), payload);
    ASSERT_TRUE(waitUntil([&] { return savedPendingIds().size() == 1; }));
    // The folder is moved, not deleted, so the file written before the send survives and can be
    // put back for the replay.
    ASSERT_TRUE(QDir().rename(folder, movedAway));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(runTask(std::move(queued)), FileError);
    // The server has the row, but the queue without the entry could not be saved. Memory therefore
    // keeps it, in step with the file that still lists it.
    ASSERT_EQ(store->data().pendingOperations.size(), 1);
    EXPECT_EQ(serverCustomers(), (QList<std::pair<QString, QString>>{{kowalski.id, kowalski.name}}));

    // The plain file has to go first, as the folder cannot take its name back while it is there.
    QFile::remove(folder);
    ASSERT_TRUE(QDir().rename(movedAway, folder));
    EXPECT_EQ(savedPendingIds(), pendingIds(*store)) << "the file written before the send still lists the entry";
    runTask(store->flushPendingOperations());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    // The replay sends a change the server already has. It carries the same customer id, so there
    // is still one row.
    EXPECT_EQ(serverCustomers(), (QList<std::pair<QString, QString>>{{kowalski.id, kowalski.name}}));
}

TEST_F(TestAppStoreQueue, PayloadThatJsonCannotHoldFailsBeforeAnythingIsQueued)
{
    auto store = makeStore();
    seedDataFile(*store);
    signIn(*store);

    // JSON has no form for NaN, and the library would write it as null. The payload is refused up
    // front so that an amount is not lost that way.
    EXPECT_THROW(
        runTask(store->queueOperation(QStringLiteral("patch_order"), {{"changes", {{"revenue_gross", std::nan("")}}}})),
        FormatError);
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
}

} // namespace
} // namespace tinctoria::test
