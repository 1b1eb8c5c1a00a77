/*
 * Runs NotificationStartup with counting steps in place of a real notification service. start()
 * initialises and makes the first check, and changes announced by the store lead to later ones. If
 * initialisation fails, neither kind of check may happen.
 */
#include "shell/NotificationStartup.h"
#include "store/StoreBase.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tinctoria::test {
namespace {

struct Calls {
    int initialisations = 0;
    int checks = 0;
    bool failInitialise = false;
};

QCoro::Task<void> initialise(Calls* calls)
{
    ++calls->initialisations;
    if (calls->failInitialise)
        throw std::runtime_error("no notification service");
    co_return;
}

QCoro::Task<void> check(Calls* calls)
{
    ++calls->checks;
    co_return;
}

// The bound steps keep a pointer to calls, so it must outlive the NotificationStartup that gets
// them.
NotificationStartup::Steps steps(Calls& calls) { return {std::bind(&initialise, &calls), std::bind(&check, &calls)}; }

TEST(TestNotificationStartup, ChecksOnceAtStartAndAfterABurstOfChanges)
{
    StoreBase store;
    Calls calls;
    NotificationStartup startup(store, steps(calls));
    runTask(startup.start());
    EXPECT_TRUE(startup.isInitialised());
    EXPECT_EQ(calls.checks, 1);

    for (int i = 0; i < 5; ++i) {
        store.notify();
        processPendingEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return calls.checks == 2; }, std::chrono::seconds(10)));
    // One check at the start and one for five changes make 2; pending events are run once more so
    // that a third check already due would be counted.
    processPendingEvents();
    EXPECT_EQ(calls.checks, 2) << "one check for the whole burst";

    // Started twice, it initialises once.
    runTask(startup.start());
    EXPECT_EQ(calls.initialisations, 1);
}

TEST(TestNotificationStartup, FailedInitialisationMeansNoChecks)
{
    StoreBase store;
    Calls calls;
    calls.failInitialise = true;
    NotificationStartup startup(store, steps(calls));
    // The failure does not come out of start(); it shows in isInitialised().
    runTask(startup.start());
    EXPECT_FALSE(startup.isInitialised());
    store.notify();
    processPendingEvents();
    EXPECT_EQ(calls.checks, 0);
    EXPECT_EQ(startup.checksStarted(), 0);
}

} // namespace
} // namespace tinctoria::test
