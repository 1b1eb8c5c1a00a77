// The automatic copies over a real backup folder with the clock fixed: the first copy at once, one copy per slot
// across a long gap, the schedule state, a second instance holding the folder's lock, a damaged state file and a
// change of scope.

#include "support/BackupFixture.h"
#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "sync/AutoBackupController.h"
#include "sync/BackupFolders.h"
#include "sync/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <memory>

namespace tinctoria::test {
namespace {

// Ten hours, or 36,000 seconds, after midnight UTC; the expected file names, due times and state
// texts below are all counted from this instant.
const Instant start = Instant::fromMicrosSinceEpoch(1'767'261'600'000'000LL, true); // 2026-01-01 10:00Z
constexpr qint64 hour = 3600;

// Holds what the controller's callbacks read: the scope, the permission and the write counter.
// Tests change these members between ticks to play a company change or a refused permission. Since
// the callbacks capture the fixture, a controller must not outlive it, and each test keeps its own
// as a local.
class TestAutoBackupController : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_documents.isValid());
        Clock::setFixed(start);
    }
    // The fixed clock is shared by the whole process, so it has to be released or later tests
    // would run at a frozen time.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // A controller over the scope; copies written as the store writes them, counted.
    std::unique_ptr<AutoBackupController> makeController()
    {
        AutoBackupController::Callbacks callbacks;
        callbacks.scope = [this]() -> std::optional<AutoBackupScope> { return m_scope; };
        callbacks.allowed = [this] { return m_allowed; };
        callbacks.folder = [](const AutoBackupScope& scope) {
            return automaticBackupFolder(scope.companyId, automaticBackupJobKey(scope.backendBaseUrl));
        };
        // The scope and instants are taken by value, so they live in the coroutine's own frame and
        // do not depend on the caller's variables.
        callbacks.write = [this](AutoBackupScope scope, Instant slot, Instant now) -> QCoro::Task<BackupCopyResult> {
            ++m_writes;
            BackupCopyOptions options;
            // The two times differ after a gap: slot names the copy, while createdAt is the moment
            // from which the next due time is counted.
            options.createdAt = now;
            options.jobKey = automaticBackupJobKey(scope.backendBaseUrl);
            options.slot = slot;
            const QString file = writeBackupCopy(m_contents, scope.companyId, options);
            co_return BackupCopyResult{file, now};
        };
        return std::make_unique<AutoBackupController>(std::move(callbacks));
    }

    // Needs a scope: m_scope is dereferenced unchecked, so this, copies() and stateFile() must not
    // be called after a test has reset it.
    QString folder() const
    {
        return automaticBackupFolder(m_scope->companyId, automaticBackupJobKey(m_scope->backendBaseUrl));
    }
    QStringList copies() const
    {
        // Only names with the automatic prefix count, which leaves out the state and lock files in
        // the same folder. The sort by name gives the fixed order the expectations compare with.
        return QDir(folder()).entryList({QStringLiteral("kopia_automatyczna_*.json")}, QDir::Files, QDir::Name);
    }
    Json stateFile() const
    {
        QFile file(folder() + QStringLiteral("/.every-6h.json"));
        // A file that cannot be opened gives a null value, so the field comparisons then fail
        // instead of the helper.
        return file.open(QIODevice::ReadOnly) ? json::parse(file.readAll()) : Json();
    }
    // Takes fractions of an hour: 0.5 becomes 1,800,000,000 microseconds.
    static void advanceHours(double hours) { Clock::advanceMicros(qint64(hours * hour * 1'000'000)); }

    ScopedDocumentsFolder m_documents;
    BackupContents m_contents = sampleWorkshop();
    std::optional<AutoBackupScope> m_scope =
        AutoBackupScope{QStringLiteral("5d1c0e5e-7d0b-4c61-9c0e-3b7c1c2f0a11"), QStringLiteral("http://127.0.0.1:1")};
    bool m_allowed = true;
    int m_writes = 0;
};

TEST_F(TestAutoBackupController, FirstCheckStartsTheScheduleAndWritesTheFirstCopy)
{
    auto controller = makeController();
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 1);
    EXPECT_EQ(copies(), QStringList{automaticCopyFileName(start)});
    const Json state = stateFile();
    EXPECT_EQ(state["version"], 1);
    EXPECT_EQ(state["scope"], json::utf8(m_scope->key()));
    EXPECT_EQ(state["firstSeenAt"], "2026-01-01T10:00:00.000Z");
    EXPECT_EQ(state["lastCompletedAt"], "2026-01-01T10:00:00.000Z");
    EXPECT_EQ(state["lastFile"], json::utf8(folder() + QLatin1Char('/') + automaticCopyFileName(start)));
    ASSERT_TRUE(controller->state().has_value());
    // The first copy was made at 10:00, so the next is due at 16:00; the tick at 5.9 hours, or
    // 15:54, must still write nothing.
    EXPECT_EQ(controller->state()->nextDueAt(), start.addSecs(6 * hour));
    EXPECT_EQ(controller->folderPath(), folder());
    EXPECT_FALSE(controller->errorText().has_value());

    // Nothing is due until six hours later.
    advanceHours(5.9);
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 1);
}

TEST_F(TestAutoBackupController, ALongGapGivesOneCopyNamedAfterTheMissedSlot)
{
    auto controller = makeController();
    runTask(controller->tick());
    advanceHours(13);
    runTask(controller->tick());
    // The second tick at the same instant shows that the slot missed at 12 hours is not made up
    // for by another copy.
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 2);
    // Named after the slot that fell due; the next one counts from the copy's creation.
    EXPECT_EQ(copies(), (QStringList{automaticCopyFileName(start), automaticCopyFileName(start.addSecs(6 * hour))}));
    // The late copy was made at hour 13, and 13 + 6 = 19; counting from the missed slot would have
    // given 12, already past.
    EXPECT_EQ(controller->state()->nextDueAt(), start.addSecs(19 * hour));

    advanceHours(5.5);
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 2);
    // From hour 18.5 to exactly 19: a copy is due at the very instant of its due time, not only
    // after it.
    advanceHours(0.5);
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 3);
    EXPECT_EQ(copies().size(), 3);
}

TEST_F(TestAutoBackupController, TheScheduleBelongsToTheFolderNotToTheProcess)
{
    // This controller is a temporary, gone at the end of the statement, so only the files in the
    // folder carry over to the next one.
    runTask(makeController()->tick());
    advanceHours(7);
    // A new process: its first check finds the copy due by the folder's state.
    auto restarted = makeController();
    runTask(restarted->tick());
    EXPECT_EQ(m_writes, 2);
    // The restart keeps the first time seen and does not begin a new schedule, which would have
    // put 17:00 here.
    EXPECT_EQ(stateFile()["firstSeenAt"], "2026-01-01T10:00:00.000Z");
}

TEST_F(TestAutoBackupController, ADeletedLastCopyIsWrittenAgainNamedAfterNow)
{
    auto controller = makeController();
    runTask(controller->tick());
    // The state still names this file as the last copy. Its absence makes a copy due after one
    // hour instead of six, and as no slot has been reached the copy is named after the present
    // time, 11:00.
    QFile::remove(folder() + QLatin1Char('/') + automaticCopyFileName(start));
    advanceHours(1);
    runTask(controller->tick());
    EXPECT_EQ(copies(), QStringList{automaticCopyFileName(start.addSecs(hour))});
}

TEST_F(TestAutoBackupController, AHeldLockSkipsTheCheckWithoutWaitingOrFailing)
{
    auto controller = makeController();
    // The lock file lies in the backup folder, which the controller has not yet had a chance to
    // create.
    QDir().mkpath(folder());
    std::optional<FileLock> otherInstance = FileLock::tryAcquire(folder() + QStringLiteral("/.every-6h.lock"));
    ASSERT_TRUE(otherInstance.has_value());

    runTask(controller->tick(), std::chrono::seconds(2));
    EXPECT_EQ(m_writes, 0);
    EXPECT_FALSE(controller->isRunning());
    EXPECT_FALSE(controller->errorText().has_value());
    // A lock held elsewhere is no failure, so no retry delay is set and the check after the
    // release can write at once.
    EXPECT_FALSE(controller->retryAt().has_value());

    // Once the other instance lets go, the next check writes the copy.
    otherInstance->release();
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 1);
}

TEST_F(TestAutoBackupController, DamagedStateGivesTheRetryTextAndWaitsAMinute)
{
    QDir().mkpath(folder());
    QFile state(folder() + QStringLiteral("/.every-6h.json"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    // The state is well-formed JSON but carries version 2, where the controller writes version 1.
    state.write(R"({"version": 2, "scope": "x", "firstSeenAt": "2026-01-01T10:00:00.000Z"})");
    state.close();

    auto controller = makeController();
    QSignalSpy changed(controller.get(), &AutoBackupController::changed);
    runTask(controller->tick());
    EXPECT_EQ(controller->errorText(), QStringLiteral("Nie udało się zapisać kopii. Program ponowi próbę za minutę."));
    EXPECT_EQ(controller->retryAt(), start.addSecs(60));
    EXPECT_GE(changed.size(), 1);
    // The state is read before anything is written, so an unreadable one stops the copy too.
    EXPECT_EQ(m_writes, 0);

    // Within the minute no attempt starts, even after the file was fixed; after it the copy is written.
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/.every-6h.json")));
    advanceHours(59.0 / 3600);
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 0);
    // The 60th second completes the wait: the retry is allowed at retryAt itself, and its success
    // clears the error.
    advanceHours(1.0 / 3600);
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 1);
    EXPECT_FALSE(controller->errorText().has_value());
}

TEST_F(TestAutoBackupController, NoScopeOrNoPermissionWritesNothingAndAChangedScopeClearsTheState)
{
    auto controller = makeController();
    m_allowed = false;
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 0);
    // Without permission the check ends before the schedule is loaded, so there is no state to
    // show either.
    EXPECT_FALSE(controller->state().has_value());

    m_allowed = true;
    runTask(controller->tick());
    ASSERT_TRUE(controller->state().has_value());
    // Losing the scope clears what the controller shows, so that a folder and due time of the
    // former company do not stay visible. The copy already written still counts, hence the 1
    // below.
    m_scope.reset();
    runTask(controller->tick());
    EXPECT_FALSE(controller->state().has_value());
    EXPECT_FALSE(controller->folderPath().has_value());
    EXPECT_EQ(m_writes, 1);
}

TEST_F(TestAutoBackupController, StartChecksAtOnceAndSetsTheDueTimerAndDisposeStopsEverything)
{
    auto controller = makeController();
    controller->start();
    // start() gives no task to wait for, so the check is followed through the event loop. The
    // counter rises inside the write callback, before the check has finished; isRunning() must be
    // false as well before the due timer is read.
    ASSERT_TRUE(waitUntil([&] { return m_writes == 1 && !controller->isRunning(); }));
    EXPECT_EQ(controller->dueTimerAt(), start.addSecs(6 * hour));
    // A second start must not begin another check.
    controller->start();
    processPendingEvents();
    EXPECT_EQ(m_writes, 1);

    controller->dispose();
    EXPECT_FALSE(controller->dueTimerAt().has_value());
    advanceHours(7);
    // Seven hours on a copy would be due, so the unchanged counter shows that even a direct tick
    // does nothing after dispose().
    runTask(controller->tick());
    EXPECT_EQ(m_writes, 1);
}

} // namespace
} // namespace tinctoria::test
