#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

// Writes of one store of received invoices: one at a time among every store object of the process (a queue per
// lock file) and across processes (the exclusive lock on the lock file), so two whole-file writes never cross and
// a rename never lands in the middle of another write.
class PurchaseFileGuard {
public:
    // The lock file "<folder>/<lockName>" guards the writes; the folder is created before the first one.
    PurchaseFileGuard(QString folder, QString lockName);

    // Runs the action after every action queued earlier on the same lock file, holding the lock; it is released
    // however the action ends, and the action's failure goes to the caller only.
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> action) const;

    // The work of the write itself on a worker thread: creates the folder, writes the bytes to "<path>.tmp",
    // flushes them and renames the file over `path`. Call it from inside run().
    static QCoro::Task<void> replaceFile(QString path, QByteArray bytes);

    // The whole file, read on the calling thread; none when it does not exist. A file over `maxBytes` is refused
    // with StateError `tooLarge` before (and, should it grow meanwhile, after) it is read.
    static std::optional<QByteArray> readFileNow(const QString& path, qint64 maxBytes, const QString& tooLarge);

    const QString& lockPath() const noexcept { return m_lockPath; }

private:
    QString m_folder;
    QString m_lockPath;
};

} // namespace tinctoria
