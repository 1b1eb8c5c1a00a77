// The store's side of the automatic backups: whose copies are due, when one may be written, and the writing.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "sync/BackupFolders.h"
#include "sync/DurableFile.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QFuture>

namespace tinctoria {

QString AppStore::backendBaseUrl() const { return m_backend ? m_backend->settings().baseUrl : QString(); }

std::optional<AutoBackupScope> AppStore::automaticBackupScope() const
{
    if (!isOwner() || !m_data.companyId || !hasSession())
        return std::nullopt;
    return AutoBackupScope{*m_data.companyId, backendBaseUrl()};
}

bool AppStore::automaticBackupAllowed() const
{
    // A copy taken while a refresh or an action changes the lists could hold half of that change.
    return hasSession() && m_data.companyId && isOwner() && !m_refreshing && !m_actionBusy && !isDisposed();
}

QCoro::Task<BackupCopyResult> AppStore::writeAutomaticBackup(AutoBackupScope scope, Instant slot, Instant now)
{
    const std::optional<AutoBackupScope> current = automaticBackupScope();
    if (!automaticBackupAllowed() || !current || current->key() != scope.key())
        throw StateError(QStringLiteral("Zmieniła się lakiernia lub trwa zapis danych."));

    // The lists are taken here, in one turn of the UI thread; encoding and writing a large workshop happen on a
    // worker.
    QFuture<BackupCopyResult> writing = runOnWorker([contents = backupContents(), scope, slot, now]() {
        BackupCopyOptions options;
        options.createdAt = now;
        options.jobKey = automaticBackupJobKey(scope.backendBaseUrl);
        options.slot = slot;
        const QString file = writeBackupCopy(contents, scope.companyId, options);
        // The creation time of the copy as written: an intact copy of the slot written earlier keeps its own.
        const std::optional<QByteArray> bytes = readWholeFileNow(file);
        const Json document = bytes ? json::parseOrDiscarded(*bytes) : Json();
        const auto createdAt = document.is_object() ? document.find("createdAt") : document.end();
        const std::optional<Instant> created =
            document.is_object() && createdAt != document.end() && createdAt->is_string()
                ? Instant::parseIso(json::qstr(createdAt->get<std::string>()))
                : std::nullopt;
        if (!created)
            throw FormatError(QStringLiteral("Kopia nie ma czytelnej daty utworzenia: ") + file);
        return BackupCopyResult{file, *created};
    });
    co_return co_await writing;
}

} // namespace tinctoria
