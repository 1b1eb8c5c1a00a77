// The store's side of the local data file: the saves after changes and the load at start.
#include "store/AppStore.h"

#include "base/FreedMemory.h"
#include "store/InstallationStore.h"
#include "store/LocalDataFile.h"
#include "store/ProductionStore.h"
#include "sync/AtomicJsonFile.h"
#include "sync/DurableFile.h"
#include "sync/FileError.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QLoggingCategory>
#include <QPointer>

namespace tinctoria {

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

// Encodes the snapshot and writes it on a worker thread: for a workshop of a few thousand orders the encoding and
// the write (with its ".previous" copy and the flushes to disk) take longer than a frame.
QFuture<void> encodeAndWriteInBackground(std::shared_ptr<AtomicJsonFileWriter> writer,
                                         std::shared_ptr<const LocalDataSnapshot> snapshot,
                                         std::optional<AtomicJsonFileWriter::Version> loaded)
{
    return runOnWorker([writer = std::move(writer), snapshot = std::move(snapshot), loaded] {
        if (loaded)
            writer->knowRead(*loaded);
        writer->writeEncoded([&](std::string& text) { writeLocalDataText(*snapshot, text); });
        // The file's text of tens of megabytes is gone again.
        releaseFreedMemory();
    });
}

} // namespace

std::shared_ptr<const LocalDataSnapshot> AppStore::takeSnapshot()
{
    auto snapshot = std::make_shared<LocalDataSnapshot>();
    snapshot->data = m_data;
    snapshot->installationsWorkspace = installationsWorkspace().toJson();
    snapshot->productionWorkspace = productionWorkspace().block();
    m_unsavedChanges = false;
    return snapshot;
}

Json AppStore::localDataSnapshot() { return localDataToJson(*takeSnapshot()); }

QCoro::Task<void> AppStore::saveLocalData()
{
    if (isDisposed())
        co_return;
    const quint64 request = ++m_saveRequests;
    QCoro::Task<void> turn = runInTurn(m_saveChain, &AppStore::writeInTurn, request);
    co_await std::move(turn);
}

QCoro::Task<void> AppStore::writeInTurn(quint64 request)
{
    // A write that started after this request already holds its state. A save asked for before dispose() still
    // writes: the change it was asked for is already reported to its caller as kept.
    if (request <= m_savedUpTo)
        co_return;
    QPointer<AppStore> self(this);
    const quint64 covers = m_saveRequests;
    QFuture<void> written =
        encodeAndWriteInBackground(m_dataFileWriter, takeSnapshot(), std::exchange(m_loadedFileVersion, std::nullopt));
    co_await written;
    if (!self)
        co_return;
    m_savedUpTo = std::max(m_savedUpTo, covers);
    ++m_localDataWrites;
    notify();
}

QCoro::Task<AppStore::SaveResult> AppStore::saveLocalDataCatching()
{
    SaveResult result;
    try {
        QCoro::Task<void> save = saveLocalData();
        co_await std::move(save);
    } catch (...) {
        result.failure = std::current_exception();
    }
    co_return result;
}

QCoro::Task<void> AppStore::loadLocalData()
{
    m_loadProblems.clear();
    m_preservedDamagedFile.reset();
    m_loadedFileVersion.reset();

    SubStoreRestore subStores;
    subStores.production = [this](const Json& block) { return productionWorkspace().restoreFromJson(block); };
    subStores.installations = [this](const Json& block) { return installationsWorkspace().restoreFromJson(block); };
    // One candidate read into the store, without a tree of the whole file; none when it holds no readable JSON map
    // (and then nothing of it reached the store).
    const auto readCandidate = [&](const QString& path) -> std::optional<QStringList> {
        std::optional<QByteArray> bytes;
        try {
            bytes = readWholeFileNow(path);
        } catch (const FileError&) {
            return std::nullopt;
        }
        if (!bytes)
            return std::nullopt;
        std::optional<QStringList> problems = readLocalDataText(*bytes, m_data, subStores);
        if (problems && path == m_dataFile)
            m_loadedFileVersion = AtomicJsonFileWriter::versionOfRead(*bytes);
        return problems;
    };

    // The two candidates are read here one by one (rather than through the shared fallback reader) because the
    // store must know which one it used: that is the one to keep when parts of it cannot be read.
    QString source = m_dataFile;
    std::optional<QStringList> problems = readCandidate(m_dataFile);
    const bool mainDamaged = !problems && QFileInfo::exists(m_dataFile);
    if (!problems) {
        source = previousSiblingPath(m_dataFile);
        problems = readCandidate(source);
    }
    if (mainDamaged)
        m_loadProblems.append(QStringLiteral("%1: plik nie zawiera obiektu JSON").arg(m_dataFile));

    bool partsSkipped = false;
    if (problems) {
        partsSkipped = !problems->isEmpty();
        m_loadProblems += *problems;
        // Reading the file creates the sub-stores, as every later save would.
        productionWorkspace();
        installationsWorkspace();
    }

    // Whatever could not be read is kept beside the data file before the next save overwrites it.
    auto preserve = [this](const QString& path) {
        try {
            if (const std::optional<QString> copy = preserveDamagedFile(path)) {
                if (!m_preservedDamagedFile)
                    m_preservedDamagedFile = copy;
                qCWarning(lcStore).noquote() << "Kept the unreadable data file as" << *copy;
            }
        } catch (const std::exception& error) {
            qCWarning(lcStore).noquote() << "Could not keep the unreadable data file:" << error.what();
        }
    };
    if (mainDamaged)
        preserve(m_dataFile);
    if (partsSkipped)
        preserve(source);
    for (const QString& problem : std::as_const(m_loadProblems))
        qCWarning(lcStore).noquote() << "Skipped while loading the data file:" << problem;

    if (problems)
        notify();
    co_return;
}

} // namespace tinctoria
