/*
 * Runs lists of purchase orders through a fake save and checks which ids reach it. A step built by
 * savePurchaseOrders remembers what it has stored between runs, so it can be repeated after
 * success or resumed after a failure. saveOrdersOnce keeps that memory in a set owned by the
 * caller and also asks an access check around each save.
 */
#include "purchasing/PurchaseOrderSaving.h"

#include "support/RunTask.h"
#include "support/TestSupport.h"

namespace tinctoria::test {
namespace {

// Records the ids it is asked to store; refuses the ids listed in `refuse` with a message.
struct RecordingSave {
    // Shared pointers let the function returned by save() and the test work on the same lists,
    // even after the function has been copied into a step.
    std::shared_ptr<QStringList> stored = std::make_shared<QStringList>();
    std::shared_ptr<QSet<QString>> refuse = std::make_shared<QSet<QString>>();
    // Copied when save() is called, unlike the two shared lists, so it must be set before that
    // call.
    std::function<void()> afterSave;

    PurchaseOrderSave save() const
    {
        // The captures live in the lambda object, not in the coroutine, so the returned function
        // must outlive any task it has started.
        return [stored = stored, refuse = refuse,
                after = afterSave](PowderPurchaseOrder order) -> QCoro::Task<std::optional<QString>> {
            if (refuse->contains(order.id))
                co_return QStringLiteral("Brak połączenia z serwerem.");
            // Recorded before the hook runs, so an order counts as stored even when the hook
            // withdraws access.
            stored->append(order.id);
            if (after)
                after();
            co_return std::nullopt;
        };
    }
};

QList<PowderPurchaseOrder> orders(const QStringList& ids)
{
    QList<PowderPurchaseOrder> result;
    for (const QString& id : ids) {
        PowderPurchaseOrder order;
        order.id = id;
        result.append(order);
    }
    return result;
}

TEST(TestPurchaseOrderSaving, RepeatedRunsStoreEachOrderOnce)
{
    RecordingSave recording;
    const BeforeSendStep step =
        savePurchaseOrders(orders({QStringLiteral("a"), QStringLiteral("b")}), recording.save());
    EXPECT_EQ(runTask(step()), std::nullopt);
    EXPECT_EQ(runTask(step()), std::nullopt);
    EXPECT_EQ(*recording.stored, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(TestPurchaseOrderSaving, FailureStopsTheRunAndARetryResumesAfterTheStoredOnes)
{
    RecordingSave recording;
    recording.refuse->insert(QStringLiteral("b"));
    const BeforeSendStep step =
        savePurchaseOrders(orders({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), recording.save());
    // "a" is stored, "b" is refused and ends the run with its message, and "c" is not tried.
    EXPECT_EQ(runTask(step()), QStringLiteral("Brak połączenia z serwerem."));
    EXPECT_EQ(*recording.stored, QStringList{QStringLiteral("a")});
    // The step already built sees this change through the shared pointer. Its next run skips "a"
    // and goes on with "b" and "c".
    recording.refuse->clear();
    EXPECT_EQ(runTask(step()), std::nullopt);
    EXPECT_EQ(*recording.stored, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(TestPurchaseOrderSaving, AccessIsCheckedBeforeAndAfterEverySave)
{
    bool allowed = false;
    RecordingSave recording;
    auto ids = std::make_shared<QSet<QString>>();
    const QList<PowderPurchaseOrder> drafts = orders({QStringLiteral("a"), QStringLiteral("b")});
    // Access is denied from the start, so the save is not called even for the first order.
    EXPECT_EQ(runTask(saveOrdersOnce(drafts, ids, recording.save(), [&] { return allowed; })), accessChangedText);
    EXPECT_TRUE(recording.stored->isEmpty());

    // The company changes while the first save is awaited: it stays stored but is not counted as this page's.
    allowed = true;
    // Access ends inside the save of "a", so only the check after the save can notice it; "b" must
    // then not be sent.
    recording.afterSave = [&] { allowed = false; };
    EXPECT_EQ(runTask(saveOrdersOnce(drafts, ids, recording.save(), [&] { return allowed; })), accessChangedText);
    EXPECT_EQ(*recording.stored, QStringList{QStringLiteral("a")});
    // The set receives an id only once the check after the save has passed, so it stays empty
    // although "a" was stored.
    EXPECT_TRUE(ids->isEmpty());
}

} // namespace
} // namespace tinctoria::test
