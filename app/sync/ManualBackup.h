#pragma once
// The backup the owner saves on demand, and the reading of a backup file the owner chose for a restore.

#include "base/Instant.h"
#include "sync/BackupDocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria {

// Writes the bytes into the documents folder under the name, replacing a file of that name, and returns the path.
// Throws FileError.
QString saveDocumentsFile(const QString& fileName, const QByteArray& bytes);

// "kopia_<company id or "local">_<µs of now>.json" in the documents folder, without a schedule; no retention
// applies to these. Throws FileError.
QString saveManualBackup(const BackupContents& contents, const std::optional<QString>& companyId, const Instant& now);
QString manualBackupFileName(const std::optional<QString>& companyId, const Instant& now);

// The chosen file as UTF-8 text; none when it does not exist (any more). A file larger than the longest backup
// accepted throws StateError with the size message before anything is read; other failures throw FileError.
std::optional<QString> readBackupFileText(const QString& path);

} // namespace tinctoria
