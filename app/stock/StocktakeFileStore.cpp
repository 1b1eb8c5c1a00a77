/*
 * Keeps stocktakes as JSON files, one per document, and turns away saves that would overwrite an
 * approved or newer one. list() and save() wrap their file work in a closure for runLocked(),
 * which waits its turn in a process-wide queue, takes the folder's file lock and then runs it. The
 * closure sends the blocking part, listStocktakesNow() or saveStocktakeNow(), to a worker and
 * passes the outcome back through a shared pointer. Those two functions take no lock, so a direct
 * caller must keep other writers out.
 */
#include "stock/StocktakeFileStore.h"

#include "backend/BackendSettings.h"
#include "base/Errors.h"
#include "invoices/store/RegisterQueue.h"
#include "sync/DurableFile.h"
#include "sync/FileError.h"
#include "sync/FileLock.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace tinctoria {

namespace {

const QString jsonSuffix = QStringLiteral(".json");

// Stocktake folders of every store of the process meet here, so two screens of one window save in turn.
RegisterQueue& stocktakeFolderQueue()
{
    // Being static, it is shared by all store objects; a queue per store would let two stores on
    // one folder overlap inside the process.
    static RegisterQueue queue;
    return queue;
}

QString damagedFileText(const QString& path)
{
    return QStringLiteral("Nie można odczytać spisu %1. Przenieś ten plik z folderu spisów.")
        .arg(QFileInfo(path).fileName());
}

// The document of one file, checked to belong to the company. Any damage names the file.
StocktakeDocument readStocktakeFile(const QString& path, const QString& companyId)
{
    std::optional<StocktakeDocument> document;
    try {
        // The size is checked before reading, so an oversized file is refused without being loaded
        // into memory.
        const std::optional<qint64> size = fileSizeNow(path);
        if (!size || *size > maxStocktakeFileBytes)
            throw FormatError(damagedFileText(path));
        const std::optional<QByteArray> bytes = readWholeFileNow(path);
        if (!bytes)
            throw FormatError(damagedFileText(path));
        document = StocktakeDocument::fromJson(json::parse(*bytes));
    } catch (const AppError&) {
        // Read and parse errors are replaced by one StateError that names the file, which the user
        // needs in order to move it away.
        throw StateError(damagedFileText(path));
    } catch (const std::exception&) {
        throw StateError(damagedFileText(path));
    }
    // Stands outside the try block, or its message would be replaced by the one for damage.
    // saveStocktakeNow() recognises this case by the exact text.
    if (document->companyId() != companyId)
        throw StateError(QStringLiteral("Spis należy do innej lakierni."));
    return *document;
}

void createFolder(const QString& folder)
{
    // mkpath() also succeeds when the folder is already there, so this can run before each
    // operation.
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Nie można utworzyć folderu"), folder,
                        std::make_error_code(std::errc::io_error));
}

} // namespace

QString stocktakeFolderKey(const QString& backendBaseUrl, const QString& companyId)
{
    // The key names the folder on disk: a change to the separator, the order of the parts or the
    // hash would make documents already saved there impossible to find.
    const QByteArray text = (canonicalBackendBaseUrl(backendBaseUrl) + QLatin1Char('|') + companyId).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QString stocktakeFolder(const QString& applicationSupport, const QString& backendBaseUrl, const QString& companyId)
{
    return applicationSupport + QStringLiteral("/powder-stocktakes/") + stocktakeFolderKey(backendBaseUrl, companyId);
}

StocktakeFileStore::StocktakeFileStore(QString folder, QString companyId)
    : m_folder(QFileInfo(folder).absoluteFilePath())
    , m_companyId(std::move(companyId))
{
}

QList<StocktakeDocument> listStocktakesNow(const QString& folder, const QString& companyId)
{
    QList<StocktakeDocument> documents;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The suffix test passes over the ".lock" file, which lies in the same folder.
        if (entry.isFile() && entry.fileName().endsWith(jsonSuffix))
            documents.append(readStocktakeFile(entry.absoluteFilePath(), companyId));
    }
    std::sort(documents.begin(), documents.end(), [](const StocktakeDocument& a, const StocktakeDocument& b) {
        // An ISO day puts the year first and has a fixed width, so comparing text compares dates;
        // the id decides between documents of one day.
        return QString::compare(a.day() + a.id(), b.day() + b.id(), Qt::CaseSensitive) > 0;
    });
    return documents;
}

// Compares revisions to catch a save based on an old reading. If the file is at 3 and the document
// at 3, revision 4 is written; if another window has already written 4, the document still at 3 is
// refused.
StocktakeDocument saveStocktakeNow(const QString& folder, const QString& companyId, const StocktakeDocument& document)
{
    static const QRegularExpression idPattern(QStringLiteral("^[a-f0-9]{32}$"));
    // Checked before the path is built, because the id becomes the file name.
    if (document.companyId() != companyId || !idPattern.match(document.id()).hasMatch())
        throw StateError(QStringLiteral("Nieprawidłowy spis."));
    const QString target = folder + QLatin1Char('/') + document.id() + jsonSuffix;
    if (fileSizeNow(target)) {
        std::optional<StocktakeDocument> stored;
        try {
            stored = readStocktakeFile(target, companyId);
        } catch (const StateError& error) {
            // A file of another company under this id is as closed to us as an approved one.
            if (error.message() != QStringLiteral("Spis należy do innej lakierni."))
                throw;
        }
        // The test looks at the stored file and not at the incoming document, so a freshly
        // finalized one can still replace its own draft.
        if (!stored || stored->isApproved())
            throw StateError(QStringLiteral("Zatwierdzonego spisu nie można nadpisać."));
        if (stored->revision() != document.revision())
            throw StateError(QStringLiteral("Spis zmienił się w innym oknie. Otwórz go ponownie."));
    } else if (document.revision() != 0) {
        throw StateError(QStringLiteral("Brak wcześniejszej wersji spisu."));
    }
    Json fields = document.fields();
    fields["revision"] = document.revision() + 1;
    Json object = fields;
    object["lines"] = document.toJson()["lines"];
    // Reading the new object back checks it before the file is touched, and gives the caller the
    // same revision that is written.
    const StocktakeDocument saved = StocktakeDocument::fromJson(object);
    replaceFileNow(target, saved.toJsonText(), QStringLiteral(".tmp"));
    return saved;
}

QCoro::Task<void> StocktakeFileStore::runLocked(std::function<QCoro::Task<void>()> action) const
{
    // The closure gets its own copy of the folder and so doesn't refer to the store while it waits
    // in the queue.
    const QString folder = m_folder;
    std::function<QCoro::Task<void>()> locked = [folder, action = std::move(action)]() -> QCoro::Task<void> {
        // The folder has to exist before a lock file can be opened in it.
        createFolder(folder);
        QCoro::Task<FileLock> locking = FileLock::acquire(folder + QStringLiteral("/.lock"));
        // Held by a local, so it lasts until the action has been awaited and is released on an
        // exception too.
        FileLock lock = co_await std::move(locking);
        QCoro::Task<void> running = action();
        co_await std::move(running);
    };
    QCoro::Task<void> queued = stocktakeFolderQueue().run(folder, std::move(locked));
    co_await std::move(queued);
}

QCoro::Task<QList<StocktakeDocument>> StocktakeFileStore::list() const
{
    // The action returns nothing, so the list comes back through this pointer, which the closure
    // and this coroutine share.
    auto result = std::make_shared<QList<StocktakeDocument>>();
    std::function<QCoro::Task<void>()> listing = [folder = m_folder, company = m_companyId,
                                                  result]() -> QCoro::Task<void> {
        QFuture<QList<StocktakeDocument>> reading =
            runOnWorker([folder, company] { return listStocktakesNow(folder, company); });
        *result = co_await reading;
    };
    QCoro::Task<void> locked = runLocked(std::move(listing));
    co_await std::move(locked);
    QList<StocktakeDocument> documents = *result;
    co_return documents;
}

QCoro::Task<StocktakeDocument> StocktakeFileStore::save(StocktakeDocument document) const
{
    // An optional, because a document has no public default constructor to start from.
    auto result = std::make_shared<std::optional<StocktakeDocument>>();
    std::function<QCoro::Task<void>()> saving = [folder = m_folder, company = m_companyId,
                                                 document = std::move(document), result]() -> QCoro::Task<void> {
        QFuture<StocktakeDocument> writing =
            runOnWorker([folder, company, document] { return saveStocktakeNow(folder, company, document); });
        *result = co_await writing;
    };
    QCoro::Task<void> locked = runLocked(std::move(saving));
    co_await std::move(locked);
    // Filled by now: a failed write would have thrown out of the co_await above.
    StocktakeDocument saved = **result;
    co_return saved;
}

} // namespace tinctoria
