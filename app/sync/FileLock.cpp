#include "sync/FileLock.h"

#include "sync/FileError.h"

#include <QCoroTimer>
#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tinctoria {

FileLock::FileLock(int fd, QString path)
    : m_fd(fd)
    , m_path(std::move(path))
{
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() noexcept
{
    // Closing the only descriptor of this open file drops the lock; no separate unlock is needed.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

std::optional<FileLock> FileLock::tryAcquire(const QString& lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError(QStringLiteral("Nie można otworzyć pliku blokady"), lockPath, {errno, std::generic_category()});
    FileLock lock(fd, lockPath);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return std::nullopt;
        throw FileError(QStringLiteral("Nie można zablokować pliku"), lockPath, {errno, std::generic_category()});
    }
}

QCoro::Task<FileLock> FileLock::acquire(QString lockPath, std::chrono::milliseconds retryInterval)
{
    // A blocking flock would freeze the UI thread for as long as the other process holds the lock, so the attempt
    // is repeated from a timer instead.
    for (;;) {
        if (auto lock = tryAcquire(lockPath))
            co_return std::move(*lock);
        co_await QCoro::sleepFor(retryInterval);
    }
}

} // namespace tinctoria
