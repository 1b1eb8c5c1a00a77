#pragma once
// The check that a backup text read from a file may be restored into the workshop, from its size to the
// references between its records. The parts that depend on the member and the store's activity are the store's.

#include "sync/BackupDocument.h"

#include <QSet>
#include <QString>

#include <optional>

namespace tinctoria {

// What the check needs of the workshop it would be restored into.
struct BackupCheckContext {
    std::optional<QString> companyId;
    QSet<QString> customerIds;
    QSet<QString> powderIds;
};

struct BackupCheckResult {
    // The message to show when the backup is refused; none when it may be restored.
    std::optional<QString> refusal;
    BackupContents contents;
};

// Longest backup text accepted, in characters (UTF-16 code units, as a QString counts them).
inline constexpr qsizetype maxBackupTextLength = 52'428'800;

// Never throws: every problem is one of the refusal messages, the first that applies.
BackupCheckResult checkBackupText(const QString& text, const BackupCheckContext& context);

} // namespace tinctoria
