/*
 * Checks a queue that runs asynchronous actions strictly one after another. Each call of run hands
 * over a function that makes a task, and returns a task for the caller to await; the function is
 * called only when the earlier actions are over. The tests write starts and ends to a shared
 * journal, so its order shows any overlap. They also cover actions that fail, a chain destroyed
 * with work still queued, and a long queue of instant actions.
 */
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "sync/TaskChain.h"

#include <QCoroTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;

namespace tinctoria {
namespace {

// Records when each action starts and ends, so overlap or reordering shows in the log.
struct Journal {
    QStringList entries;
};

// The parameters are taken by value, because the coroutine goes on after the call has returned and
// may use only what its own frame holds.
QCoro::Task<int> step(std::shared_ptr<Journal> journal, QString name, std::chrono::milliseconds pause, int result)
{
    journal->entries << QStringLiteral("start ") + name;
    co_await QCoro::sleepFor(pause);
    journal->entries << QStringLiteral("end ") + name;
    co_return result;
}

// Fails only after a pause, so the exception travels through the task and not out of the call that
// created it.
QCoro::Task<int> failingStep(std::shared_ptr<Journal> journal, QString name)
{
    journal->entries << QStringLiteral("start ") + name;
    co_await QCoro::sleepFor(1ms);
    journal->entries << QStringLiteral("end ") + name;
    throw StateError(QStringLiteral("odmowa ") + name);
}

// Awaits one task and keeps its result or its failure's message.
struct Outcome {
    bool done = false;
    std::optional<int> value;
    QString error;
};

// Lets a test wait for several tasks side by side: failures are stored, not thrown, and the
// outcome is shared, so it lives as long as either side needs it.
QCoro::Task<void> collect(QCoro::Task<int> task, std::shared_ptr<Outcome> outcome)
{
    try {
        outcome->value = co_await std::move(task);
    } catch (const std::exception& e) {
        outcome->error = QString::fromUtf8(e.what());
    }
    // Set last and on both paths, so whoever sees done also sees the value or the error.
    outcome->done = true;
}

TEST(TestTaskChain, RunsActionsOneAtATimeInCallOrder)
{
    TaskChain chain;
    auto journal = std::make_shared<Journal>();
    // The first action is the slowest: without the chain the later ones would finish first.
    auto first = chain.run([=] { return step(journal, QStringLiteral("a"), 40ms, 1); });
    auto second = chain.run([=] { return step(journal, QStringLiteral("b"), 10ms, 2); });
    auto third = chain.run([=] { return step(journal, QStringLiteral("c"), 0ms, 3); });
    // The first action is still in its 40 ms pause, with two more behind it.
    EXPECT_TRUE(chain.isBusy());

    // The last result is awaited first: it can arrive only after the other two actions have ended,
    // and theirs are still there to be collected afterwards.
    EXPECT_EQ(test::runTask(std::move(third)), 3);
    EXPECT_EQ(test::runTask(std::move(first)), 1);
    EXPECT_EQ(test::runTask(std::move(second)), 2);
    EXPECT_EQ(journal->entries, (QStringList{"start a", "end a", "start b", "end b", "start c", "end c"}));
    // Polled through the event loop instead of read once, so the test does not depend on the chain
    // becoming idle before the last result is delivered.
    EXPECT_TRUE(test::waitUntil([&] { return !chain.isBusy(); }));
}

TEST(TestTaskChain, FailureGoesOnlyToItsCallerAndTheChainGoesOn)
{
    TaskChain chain;
    auto journal = std::make_shared<Journal>();
    auto first = std::make_shared<Outcome>();
    auto second = std::make_shared<Outcome>();
    auto third = std::make_shared<Outcome>();
    auto a = collect(chain.run([=] { return step(journal, QStringLiteral("a"), 5ms, 1); }), first);
    // The failing action stands in the middle, so the log shows that the one after it still
    // starts.
    auto b = collect(chain.run([=] { return failingStep(journal, QStringLiteral("b")); }), second);
    auto c = collect(chain.run([=] { return step(journal, QStringLiteral("c"), 0ms, 3); }), third);

    ASSERT_TRUE(test::waitUntil([&] { return first->done && second->done && third->done; }));
    EXPECT_EQ(first->value, 1);
    EXPECT_TRUE(first->error.isEmpty());
    EXPECT_FALSE(second->value.has_value());
    EXPECT_EQ(second->error, QStringLiteral("odmowa b"));
    EXPECT_EQ(third->value, 3);
    EXPECT_TRUE(third->error.isEmpty());
    EXPECT_EQ(journal->entries, (QStringList{"start a", "end a", "start b", "end b", "start c", "end c"}));
}

TEST(TestTaskChain, ActionThrowingBeforeItsTaskExistsDoesNotStopTheChain)
{
    TaskChain chain;
    // With no co_await or co_return in it, this lambda is an ordinary function: it throws when
    // called and no task ever exists. The chain has to turn that into a failure of the task it
    // returned.
    auto failed = chain.run([]() -> QCoro::Task<int> { throw std::runtime_error("kaput"); });
    EXPECT_THROW(test::runTask(std::move(failed)), std::runtime_error);
    bool ran = false;
    test::runTask(chain.run([&]() -> QCoro::Task<void> {
        ran = true;
        co_return;
    }));
    EXPECT_TRUE(ran);
}

TEST(TestTaskChain, ActionIsCalledOnlyWhenItsTurnComes)
{
    TaskChain chain;
    auto journal = std::make_shared<Journal>();
    bool secondCalled = false;
    auto first = chain.run([=] { return step(journal, QStringLiteral("a"), 20ms, 1); });
    auto second = chain.run([&]() -> QCoro::Task<void> {
        secondCalled = true;
        // Evaluated at the moment the action is called, when the first one must already have
        // written its end.
        EXPECT_EQ(journal->entries, (QStringList{"start a", "end a"}));
        co_return;
    });
    // The first action is in its 20 ms pause, so the second may be queued but not yet called.
    EXPECT_FALSE(secondCalled);
    test::runTask(std::move(second));
    EXPECT_TRUE(secondCalled);
    EXPECT_EQ(test::runTask(std::move(first)), 1);
}

TEST(TestTaskChain, QueuedActionsStillRunWhenTheChainIsDestroyedFirst)
{
    auto journal = std::make_shared<Journal>();
    auto outcome = std::make_shared<Outcome>();
    // Declared outside the block so that the waiting side outlives the chain, like the journal and
    // the outcome.
    std::optional<QCoro::Task<void>> pending;
    {
        TaskChain chain;
        auto first = chain.run([=] { return step(journal, QStringLiteral("a"), 5ms, 1); });
        pending.emplace(collect(chain.run([=] { return step(journal, QStringLiteral("b"), 0ms, 2); }), outcome));
        // The chain is destroyed as soon as the first result is in, without waiting for the second
        // action.
        test::runTask(std::move(first));
    }
    ASSERT_TRUE(test::waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->value, 2);
    EXPECT_EQ(journal->entries, (QStringList{"start a", "end a", "start b", "end b"}));
}

TEST(TestTaskChain, ManyQuickActionsKeepTheirOrder)
{
    TaskChain chain;
    // Declared before the tasks, which refer to it, so it is destroyed after them.
    QList<int> order;
    std::vector<QCoro::Task<void>> tasks;
    // These actions finish without suspending. A chain that started each one from inside the end
    // of the last would nest 2000 levels deep here.
    for (int i = 0; i < 2000; ++i)
        tasks.push_back(chain.run([&order, i]() -> QCoro::Task<void> {
            order.push_back(i);
            co_return;
        }));
    for (auto& task : tasks)
        test::runTask(std::move(task));
    ASSERT_EQ(order.size(), 2000);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(order[i], i);
}

} // namespace
} // namespace tinctoria
