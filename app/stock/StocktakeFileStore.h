#pragma once
// The stocktakes of one company on this device: "<id>.json" files in a folder of their own, written one at a time
// inside the process and, through the exclusive lock on the folder's ".lock", across processes; a save that was
// overtaken by another window's is refused by the revision check.

#include "stock/StocktakeDocument.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace tinctoria {

// The largest stocktake file read; a bigger one is damage, not a count of paints.
inline constexpr qint64 maxStocktakeFileBytes = 20 * 1024 * 1024;

// The lowercase hex SHA-256 of "<backend base address>|<company id>". The address is taken without trailing
// slashes, so "http://host/" and "http://host" name the same folder.
QString stocktakeFolderKey(const QString& backendBaseUrl, const QString& companyId);
// "<application-support folder>/powder-stocktakes/<folder key>".
QString stocktakeFolder(const QString& applicationSupport, const QString& backendBaseUrl, const QString& companyId);

class StocktakeFileStore {
public:
    // Nothing is touched on disk until the first operation.
    StocktakeFileStore(QString folder, QString companyId);

    const QString& folder() const noexcept { return m_folder; }
    const QString& companyId() const noexcept { return m_companyId; }

    // Every document of the folder, latest day first (then the greater id). One file that cannot be read, or that
    // belongs to another company, fails the whole listing with a StateError naming the problem.
    QCoro::Task<QList<StocktakeDocument>> list() const;
    // Writes the document as its next revision and returns that version. Refuses a document of another company or
    // with a malformed id, an approved file, a revision another window moved on and a later revision of a file
    // that does not exist.
    QCoro::Task<StocktakeDocument> save(StocktakeDocument document) const;

    // Runs the action after every operation requested earlier on this folder in this process, while holding the
    // exclusive lock on "<folder>/.lock" (the folder is created first). The lock is released however the action
    // ends; its failure goes to the caller.
    QCoro::Task<void> runLocked(std::function<QCoro::Task<void>()> action) const;

private:
    QString m_folder;
    QString m_companyId;
};

// The file work of list() and save(), without the lock, on the calling thread.
QList<StocktakeDocument> listStocktakesNow(const QString& folder, const QString& companyId);
StocktakeDocument saveStocktakeNow(const QString& folder, const QString& companyId, const StocktakeDocument& document);

} // namespace tinctoria
