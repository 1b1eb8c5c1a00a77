#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace tinctoria {

// An exclusive operating-system lock on a companion lock file, so that two processes (or two windows of the
// application) never write the guarded files at the same time. The lock belongs to this object's open file: it is
// released when the object is destroyed or release() is called, whatever the guarded work did. Locks taken through
// two FileLock objects exclude each other even inside one process.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Opens the lock file for appending (created when missing, never truncated; its folder must exist) and waits
    // until the lock is granted. The wait polls on the event loop, so the calling thread stays responsive. A file
    // that cannot be opened or locked throws FileError.
    static QCoro::Task<FileLock> acquire(QString lockPath,
                                         std::chrono::milliseconds retryInterval = std::chrono::milliseconds(50));

    // One attempt: none while someone else holds the lock. Throws FileError like acquire().
    static std::optional<FileLock> tryAcquire(const QString& lockPath);

    bool isHeld() const noexcept { return m_fd >= 0; }
    const QString& path() const noexcept { return m_path; }
    void release() noexcept;

private:
    FileLock(int fd, QString path);

    int m_fd = -1;
    QString m_path;
};

} // namespace tinctoria
