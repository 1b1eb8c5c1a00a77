// The operation table of the pending queue: rows registered by their subsystems, found by type name for the
// immediate send and for the replay.

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "root/QueuedOperations.h"
#include "stock/StockOperations.h"
#include "store/PendingQueue.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace tinctoria::test {

namespace {

// What a test row was asked to send, in call order; the first `failures` calls fail with a network error.
struct SendLog {
    QStringList sent;
    int failures = 0;
};

QCoro::Task<void> recordSend(std::shared_ptr<SendLog> log, Json payload)
{
    if (log->failures > 0) {
        --log->failures;
        throw NetworkError(NetworkErrorKind::Socket, QStringLiteral("Connection refused"));
    }
    log->sent.append(json::requireString(payload, "name"));
    co_return;
}

OperationRow loggingRow(const QString& type, std::shared_ptr<SendLog> log)
{
    return {type, [log](OperationContext, Json payload) { return recordSend(log, std::move(payload)); }};
}

Json named(const char* name)
{
    Json payload = Json::object();
    payload["name"] = name;
    return payload;
}

} // namespace

class TestPendingQueue : public AppStoreFixture {};

TEST_F(TestPendingQueue, TheApplicationRegistersEveryQueuedOperationTypeOnce)
{
    // Every type a device may hold in its data file; a missing one would block the queue after an update.
    const QStringList expected = {
        QStringLiteral("adjust_powder_stock_once"),
        QStringLiteral("append_order_coating_measurement"),
        QStringLiteral("complete_order_painting"),
        QStringLiteral("create_order"),
        QStringLiteral("delete"),
        QStringLiteral("menu_preferences"),
        QStringLiteral("order_assignment"),
        QStringLiteral("order_form_preferences"),
        QStringLiteral("order_release_policy"),
        QStringLiteral("order_template"),
        QStringLiteral("order_workspace"),
        QStringLiteral("patch_order"),
        QStringLiteral("record_coating"),
        QStringLiteral("record_powder_purchase"),
        QStringLiteral("reserve_order_powder"),
        QStringLiteral("reserve_order_primer_powder"),
        QStringLiteral("upload_photo"),
        QStringLiteral("upsert"),
    };
    EXPECT_EQ(m_store->pendingQueue().operationTypes(), expected);

    // A subsystem registered twice claims its names twice: refused at start-up instead of one row hiding another.
    EXPECT_THROW(registerStockOperations(m_store->pendingQueue()), std::logic_error);
    EXPECT_THROW(m_store->pendingQueue().registerOperation({QStringLiteral("no_send"), {}}), std::logic_error);
}

TEST_F(TestPendingQueue, ARegisteredRowSendsAtOnceAndReplaysWhatWaited)
{
    auto log = std::make_shared<SendLog>();
    m_store->pendingQueue().registerOperation(loggingRow(QStringLiteral("test_note"), log));
    signIn(*m_store);

    EXPECT_TRUE(runTask(m_store->queueOperation(QStringLiteral("test_note"), named("pierwsza"))));
    EXPECT_EQ(log->sent, QStringList{QStringLiteral("pierwsza")});
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    // The row's network failure keeps the change; the one after it waits behind it, and the replay sends both
    // through the same row, oldest first.
    log->failures = 1;
    EXPECT_FALSE(runTask(m_store->queueOperation(QStringLiteral("test_note"), named("druga"))));
    EXPECT_FALSE(runTask(m_store->queueOperation(QStringLiteral("test_note"), named("trzecia"))));
    EXPECT_EQ(m_store->data().pendingOperations.size(), 2);
    runTask(m_store->flushPendingOperations());
    EXPECT_EQ(log->sent, (QStringList{QStringLiteral("pierwsza"), QStringLiteral("druga"), QStringLiteral("trzecia")}));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(readData()["pendingOperations"].empty());
}

TEST_F(TestPendingQueue, AStoreWithoutTheRowsBlocksOnTheFirstUnknownType)
{
    // A bare store knows no type. What its data file holds stays queued, first in line, with the type in the error.
    Json entry = Json::object();
    entry["id"] = "8d0f8c8e-3c7e-4c52-9f7a-2b1d5b8f0a11";
    entry["type"] = "adjust_powder_stock_once";
    entry["payload"] = named("ruch");
    entry["createdAt"] = "2026-03-02T08:00:00.000Z";
    Json data = Json::object();
    data["pendingOperations"] = Json::array({entry});
    writeData(data);
    auto* backend = new BackendClient(BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("k")});
    AppStore bare(m_path, backend);
    runTask(bare.loadLocalData());
    signIn(bare);
    const QString unknown = QStringLiteral("Nieznana operacja offline: adjust_powder_stock_once");
    try {
        runTask(bare.flushPendingOperations());
        ADD_FAILURE() << "the replay of an unknown type succeeded";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), unknown);
    }
    ASSERT_EQ(bare.data().pendingOperations.size(), 1);
    EXPECT_EQ(bare.data().pendingOperations.first().type, QStringLiteral("adjust_powder_stock_once"));

    // With the stock subsystem's rows the same entry is one the queue knows: it is sent, and with no server
    // reachable it stays queued for the next replay instead of blocking as unknown.
    registerStockOperations(bare.pendingQueue());
    EXPECT_THROW(runTask(bare.flushPendingOperations()), NetworkError);
    EXPECT_EQ(bare.data().pendingOperations.size(), 1);
    bare.dispose();
}

} // namespace tinctoria::test
