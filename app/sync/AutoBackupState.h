#pragma once
// The schedule of the automatic copies of one backup folder: whose copies they are, when the schedule began and
// when the last copy was made, kept in the folder's state file ".every-6h.json".

#include "base/Instant.h"

#include <QString>

#include <optional>

namespace tinctoria {

// The company and backend whose copies are made.
struct AutoBackupScope {
    QString companyId;
    QString backendBaseUrl;

    bool operator==(const AutoBackupScope&) const = default;
    // The JSON text of [backend base URL, company id]; two scopes are the same when their keys are.
    QString key() const;
};

struct AutoBackupState {
    Instant firstSeenAt;
    std::optional<Instant> lastCompletedAt;
    std::optional<QString> lastFile;

    bool operator==(const AutoBackupState&) const = default;
    // Six hours after the last copy, or the start of the schedule when no copy has been made.
    Instant nextDueAt() const;
};

// One copy written by the store: its file and the creation time recorded in it.
struct BackupCopyResult {
    QString file;
    Instant createdAt;
};

namespace auto_backup {
inline const QString stateFileName = QStringLiteral(".every-6h.json");
inline const QString lockFileName = QStringLiteral(".every-6h.lock");
inline const QString mismatchText = QStringLiteral("Niezgodny harmonogram kopii.");
} // namespace auto_backup

// The folder's state. A missing state file starts the schedule now (and is written at once); a file of another
// version or scope, or one that cannot be decoded, throws FormatError with the mismatch text and is left as it is.
AutoBackupState readAutoBackupState(const QString& folder, const QString& scopeKey, const Instant& now);

// {version 1, scope, firstSeenAt, lastCompletedAt, lastFile}, written as ".tmp" and renamed over the state file.
void writeAutoBackupState(const QString& folder, const QString& scopeKey, const AutoBackupState& state);

} // namespace tinctoria
