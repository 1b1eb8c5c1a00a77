#include "sync/ManualBackup.h"

#include "sync/BackupCheck.h"
#include "sync/BackupFolders.h"
#include "sync/BackupTexts.h"
#include "sync/DurableFile.h"

namespace tinctoria {

QString saveDocumentsFile(const QString& fileName, const QByteArray& bytes)
{
    const QString path = appDocumentsFolder() + QLatin1Char('/') + fileName;
    replaceFileNow(path, bytes);
    return path;
}

QString manualBackupFileName(const std::optional<QString>& companyId, const Instant& now)
{
    return QStringLiteral("kopia_") + sanitizeFileName(companyId.value_or(QStringLiteral("local"))) + QLatin1Char('_')
           + QString::number(now.microsSinceEpoch()) + QStringLiteral(".json");
}

QString saveManualBackup(const BackupContents& contents, const std::optional<QString>& companyId, const Instant& now)
{
    return saveDocumentsFile(manualBackupFileName(companyId, now),
                             json::dump(buildBackupDocument(contents, companyId, now)));
}

std::optional<QString> readBackupFileText(const QString& path)
{
    // The limit is applied to the bytes before anything is read, so a huge file is refused without being loaded.
    // A UTF-8 file is never shorter in bytes than its text in characters: only a file near the limit that holds
    // letters of several bytes is refused here although its text would pass.
    const std::optional<qint64> size = fileSizeNow(path);
    if (!size)
        return std::nullopt;
    if (*size > maxBackupTextLength)
        throw StateError(backup_texts::tooLarge);
    const std::optional<QByteArray> bytes = readWholeFileNow(path);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

} // namespace tinctoria
