/*
 * Serialises writes to a store's files and replaces or reads them whole. run() first waits in a
 * process-wide queue keyed by lock path, then takes the file lock, then starts the action, which
 * in turn calls replaceFile().
 */
#include "purchases/PurchaseFileGuard.h"

#include "base/Errors.h"
#include "invoices/store/RegisterQueue.h"
#include "sync/DurableFile.h"
#include "sync/FileError.h"
#include "sync/FileLock.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>

namespace tinctoria {

namespace {

// Every store object of the process that writes a given file meets here.
RegisterQueue& purchaseFileQueue()
{
    static RegisterQueue queue;
    return queue;
}

void createPurchaseFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Nie można utworzyć folderu"), folder,
                        std::make_error_code(std::errc::io_error));
}

} // namespace

// The path is built from m_folder because folder has already been moved from; this relies on
// m_folder being declared first.
PurchaseFileGuard::PurchaseFileGuard(QString folder, QString lockName)
    : m_folder(std::move(folder))
    , m_lockPath(m_folder + QLatin1Char('/') + lockName)
{
}

// An action must not wait for another run() on the same lock file, as that one is queued behind it
// and neither would finish.
QCoro::Task<void> PurchaseFileGuard::run(std::function<QCoro::Task<void>()> action) const
{
    std::function<QCoro::Task<void>()> locked = [folder = m_folder, lockPath = m_lockPath,
                                                 action = std::move(action)]() -> QCoro::Task<void> {
        // The lock file lies in this folder, so the folder must exist before the lock can be
        // taken.
        createPurchaseFolder(folder);
        QCoro::Task<FileLock> locking = FileLock::acquire(lockPath);
        // Held as a local, the lock is released when the action returns or throws.
        FileLock lock = co_await std::move(locking);
        QCoro::Task<void> running = action();
        co_await std::move(running);
    };
    QCoro::Task<void> queued = purchaseFileQueue().run(m_lockPath, std::move(locked));
    co_await std::move(queued);
}

std::optional<QByteArray> PurchaseFileGuard::readFileNow(const QString& path, qint64 maxBytes, const QString& tooLarge)
{
    const std::optional<qint64> size = fileSizeNow(path);
    if (!size)
        return std::nullopt;
    if (*size > maxBytes)
        throw StateError(tooLarge);
    std::optional<QByteArray> bytes = readWholeFileNow(path);
    if (bytes && bytes->size() > maxBytes)
        throw StateError(tooLarge);
    return bytes;
}

QCoro::Task<void> PurchaseFileGuard::replaceFile(QString path, QByteArray bytes)
{
    QFuture<void> writing = runOnWorker([path, bytes] {
        createPurchaseFolder(QFileInfo(path).absolutePath());
        replaceFileNow(path, bytes, QStringLiteral(".tmp"));
    });
    co_await writing;
}

} // namespace tinctoria
