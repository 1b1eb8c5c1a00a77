/*
 * Checks an exclusive lock held on a file, both between two holders in one process and against
 * another process. tryAcquire answers at once, with an empty optional when the lock is taken,
 * while acquire is a coroutine that polls until it gets the lock. The lock ends with release, with
 * the holder's destruction or when another lock is assigned over it. Each test works on a path in
 * its own temporary folder, so tests cannot hold up one another.
 */
#include "support/TestSupport.h"

#include "sync/FileError.h"
#include "sync/FileLock.h"

#include <QCoroTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace tinctoria {
namespace {

class TestFileLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_lockPath = m_dir.filePath(QStringLiteral(".lock"));
    }

    QTemporaryDir m_dir;
    QString m_lockPath;
};

TEST_F(TestFileLock, SecondHolderIsRefusedUntilTheFirstReleases)
{
    auto first = FileLock::tryAcquire(m_lockPath);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->isHeld());
    // Both attempts come from this process, so a lock that the system grants per process would
    // wrongly succeed here.
    EXPECT_FALSE(FileLock::tryAcquire(m_lockPath).has_value());

    first->release();
    EXPECT_FALSE(first->isHeld());
    auto second = FileLock::tryAcquire(m_lockPath);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->isHeld());
}

TEST_F(TestFileLock, LockFileIsCreatedAndNeverTruncated)
{
    {
        // The inner scope closes the file, so its text is on disk before the lock opens the same
        // path.
        QFile file(m_lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    auto lock = FileLock::tryAcquire(m_lockPath);
    ASSERT_TRUE(lock.has_value());
    QFile file(m_lockPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));

    const QString fresh = m_dir.filePath(QStringLiteral("other.lock"));
    // The temporary lock is gone at the end of this statement; the file it created stays.
    EXPECT_TRUE(FileLock::tryAcquire(fresh).has_value());
    EXPECT_TRUE(QFile::exists(fresh));
}

TEST_F(TestFileLock, AcquireWaitsForTheHolderWithoutBlockingTheEventLoop)
{
    // Kept on the heap so that the timer can end the lock by resetting the pointer.
    auto holder = std::make_unique<FileLock>(*FileLock::tryAcquire(m_lockPath));
    bool granted = false;
    // The lambda is a named variable because its coroutine reads the captures through the closure
    // object, which must outlive the waiting task.
    auto wait = [&]() -> QCoro::Task<void> {
        FileLock lock = co_await FileLock::acquire(m_lockPath, 5ms);
        granted = lock.isHeld();
    };
    auto waiter = wait();
    // The event loop keeps running while the waiter polls: this timer fires and hands the lock over.
    QTimer::singleShot(30ms, [&] { holder.reset(); });
    // The task starts at once, finds the lock held and suspends. The timer cannot fire before
    // runTask turns the event loop, so nothing can have been granted yet.
    EXPECT_FALSE(granted);
    test::runTask(std::move(waiter));
    EXPECT_TRUE(granted);
    EXPECT_FALSE(holder);
}

TEST_F(TestFileLock, LockIsReleasedWhenTheGuardedWorkFails)
{
    auto guarded = [this]() -> QCoro::Task<void> {
        FileLock lock = co_await FileLock::acquire(m_lockPath);
        EXPECT_FALSE(FileLock::tryAcquire(m_lockPath).has_value());
        co_await QCoro::sleepFor(1ms);
        // Thrown after a suspension, so the lock has to be released by unwinding the coroutine's
        // frame.
        throw std::runtime_error("the job failed");
    };
    EXPECT_THROW(test::runTask(guarded()), std::runtime_error);
    EXPECT_TRUE(FileLock::tryAcquire(m_lockPath).has_value());
}

TEST_F(TestFileLock, MovedLockStaysHeldOnce)
{
    auto lock = *FileLock::tryAcquire(m_lockPath);
    FileLock moved = std::move(lock);
    // The source must give up the lock, or its destructor would release what the new holder still
    // counts on.
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(moved.isHeld());
    EXPECT_EQ(moved.path(), m_lockPath);
    EXPECT_FALSE(FileLock::tryAcquire(m_lockPath).has_value());
    // Assigning an empty lock over a held one releases it.
    moved = FileLock();
    EXPECT_TRUE(FileLock::tryAcquire(m_lockPath).has_value());
}

TEST_F(TestFileLock, AnotherProcessSeesTheLock)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        GTEST_SKIP() << "the flock tool is not installed";
    // Runs the command "true" under the same lock: exit code 0 if flock got it, another code if it
    // was taken, since --nonblock makes it give up at once.
    const auto tryFromOutside = [&] {
        QProcess process;
        process.start(
            flock, {QStringLiteral("--nonblock"), QStringLiteral("--exclusive"), m_lockPath, QStringLiteral("true")});
        EXPECT_TRUE(process.waitForFinished(10000));
        return process.exitCode();
    };
    {
        auto lock = FileLock::tryAcquire(m_lockPath);
        ASSERT_TRUE(lock.has_value());
        EXPECT_NE(tryFromOutside(), 0);
    }
    EXPECT_EQ(tryFromOutside(), 0);
}

TEST_F(TestFileLock, MissingFolderThrows)
{
    const QString path = m_dir.filePath(QStringLiteral("missing/.lock"));
    // The lock file is created when needed, but its folder is not. This throws instead of
    // returning an empty optional, which would read as "held by someone else" and leave acquire
    // polling without end.
    EXPECT_THROW(FileLock::tryAcquire(path), FileError);
    EXPECT_THROW(test::runTask(FileLock::acquire(path)), FileError);
}

} // namespace
} // namespace tinctoria
