/*
 * Reads and rewrites one company's register file, with the blocking file work done on worker
 * threads. Each way of storing documents is a small change function passed to the queued write,
 * which takes the file lock, reads the current list, applies the change and replaces the file.
 * Setting a damaged file aside uses the same queue and lock but not that write, since its first
 * read would throw. Settings are read and written directly, outside both the queue and the lock.
 */
#include "invoices/store/LocalInvoiceRegister.h"

#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/RegisterQueue.h"
#include "sync/AtomicJsonFile.h"
#include "sync/FileError.h"
#include "sync/FileLock.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace tinctoria {

namespace {

QString otherCompanyText() { return QStringLiteral("Niezgodna lakiernia."); }

// Has to run before the lock is taken, because the lock file lies in the same folder. An existing
// folder counts as success; mkpath reports only true or false, so a general I/O error code stands
// in for the cause.
void createFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Nie można utworzyć folderu"), folder,
                        std::make_error_code(std::errc::io_error));
}

} // namespace

LocalInvoiceRegister::LocalInvoiceRegister(QString registerFile, QString companyId)
    : m_registerFile(std::move(registerFile))
    , m_companyId(std::move(companyId))
{
}

QCoro::Task<QList<Invoice>> LocalInvoiceRegister::readLocalRegister() const
{
    // Path and company id are captured by value, so the worker does not reach into this object. A
    // FormatError from the read comes out of the co_await, where the load recognises it as damage.
    QFuture<QList<Invoice>> reading =
        runOnWorker([path = m_registerFile, company = m_companyId] { return readInvoiceRegisterNow(path, company); });
    co_return co_await reading;
}

QCoro::Task<void> LocalInvoiceRegister::runQueued(RegisterChange change) const
{
    // The copy carries just the path and the company id, so a change waiting in the queue does not
    // depend on this object still existing.
    const LocalInvoiceRegister self = *this;
    std::function<QCoro::Task<void>()> write = [self, change = std::move(change)]() mutable {
        return self.writeRegisterLocked(std::move(change));
    };
    QCoro::Task<void> queued = registerWriteQueue().run(m_registerFile, std::move(write));
    co_await std::move(queued);
}

QCoro::Task<void> LocalInvoiceRegister::writeRegisterLocked(RegisterChange change) const
{
    const QString path = m_registerFile;
    const QString company = m_companyId;
    createFolderOf(path);
    QCoro::Task<FileLock> locking = FileLock::acquire(path + registerSuffix::lock());
    // The lock lives in this coroutine until the worker has finished. Released any earlier, it
    // would let another process write between the read and the replacement, and that write would
    // be lost.
    FileLock lock = co_await std::move(locking);
    QFuture<void> writing = runOnWorker([path, company, change = std::move(change)] {
        // The list is read under the lock, so the change sees what earlier writers left. A throw
        // from the read or the change skips the replacement.
        QList<Invoice> documents = readInvoiceRegisterNow(path, company);
        change(documents);
        replaceInvoiceRegisterNow(path, encodeInvoiceRegister(company, documents));
    });
    co_await writing;
}

QCoro::Task<bool> LocalInvoiceRegister::setAsideDamagedRegister() const
{
    // The queued job returns nothing, so its result comes back through this shared flag.
    auto setAside = std::make_shared<bool>(false);
    std::function<QCoro::Task<void>()> repair = [path = m_registerFile, company = m_companyId,
                                                 setAside]() -> QCoro::Task<void> {
        createFolderOf(path);
        QCoro::Task<FileLock> locking = FileLock::acquire(path + registerSuffix::lock());
        const FileLock lock = co_await std::move(locking);
        QFuture<bool> repairing = runOnWorker([path, company] {
            try {
                // Read again under the lock, because an earlier writer may have replaced the file
                // since the caller's failed read; a file that reads now is kept. Only a
                // FormatError counts as damage, and other errors pass on with the file still in
                // place.
                readInvoiceRegisterNow(path, company);
                return false;
            } catch (const FormatError&) {
            }
            // The copy comes before the removal, so a throw while copying leaves the original
            // where it was.
            preserveDamagedFile(path);
            if (!QFile::remove(path))
                throw FileError(QStringLiteral("Nie można usunąć pliku"), path,
                                std::make_error_code(std::errc::permission_denied));
            return true;
        });
        *setAside = co_await repairing;
    };
    QCoro::Task<void> queued = registerWriteQueue().run(m_registerFile, std::move(repair));
    co_await std::move(queued);
    co_return *setAside;
}

QCoro::Task<void> LocalInvoiceRegister::saveLocalRegister(QList<Invoice> documents) const
{
    QCoro::Task<void> queued =
        runQueued([company = m_companyId, replacement = std::move(documents)](QList<Invoice>& stored) {
            // All documents are checked before the stored list is touched. An empty replacement
            // passes and empties the register.
            for (const Invoice& document : replacement) {
                if (document.companyId != company)
                    throw StateError(otherCompanyText());
            }
            stored = replacement;
        });
    co_await std::move(queued);
}

QCoro::Task<void> LocalInvoiceRegister::putLocal(Invoice document) const
{
    QCoro::Task<void> queued =
        runQueued([company = m_companyId, document = std::move(document)](QList<Invoice>& stored) {
            if (document.companyId != company)
                throw StateError(otherCompanyText());
            for (Invoice& existing : stored) {
                if (existing.id == document.id) {
                    // An equal revision replaces too, so an edit not yet given a new revision is
                    // kept. With revision 4 stored, an incoming 4 or 5 replaces it and a 3 is
                    // dropped without an error.
                    if (document.revision >= existing.revision)
                        existing = document;
                    return;
                }
            }
            stored.append(document);
        });
    co_await std::move(queued);
}

QCoro::Task<Invoice> LocalInvoiceRegister::storeDraftLocally(Invoice document) const
{
    // The document is copied into the change, not moved, because it is returned at the end.
    QCoro::Task<void> queued = runQueued([company = m_companyId, document](QList<Invoice>& stored) {
        if (document.companyId != company)
            throw StateError(otherCompanyText());
        for (Invoice& existing : stored) {
            if (existing.id != document.id)
                continue;
            // Unlike putLocal, an outdated document is refused with an error: 4 over a stored 5
            // throws, 5 over 5 goes on to the state check. A newer copy that is also issued
            // therefore gives this message, not the next one.
            if (existing.revision > document.revision)
                throw StateError(QStringLiteral("Szkic zmieniono na innym urządzeniu. Odśwież dokument."));
            if (existing.state != u"draft")
                throw StateError(QStringLiteral("Wystawiony dokument jest zablokowany. Użyj korekty."));
            existing = document;
            return;
        }
        stored.append(document);
    });
    co_await std::move(queued);
    co_return document;
}

QCoro::Task<Json> LocalInvoiceRegister::readLocalSettings() const
{
    QFuture<Json> reading = runOnWorker([path = m_registerFile] { return readInvoiceSettingsNow(path); });
    co_return co_await reading;
}

QCoro::Task<void> LocalInvoiceRegister::saveLocalSettings(Json settings) const
{
    // Bypasses the write queue and the register lock, so it is not ordered against register
    // changes.
    QFuture<void> writing = runOnWorker(
        [path = m_registerFile, settings = std::move(settings)] { writeInvoiceSettingsNow(path, settings); });
    co_await writing;
}

} // namespace tinctoria
