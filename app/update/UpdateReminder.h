#pragma once
// The user's "remind me later" for one release, kept in "update-reminder-v1.json" so that it outlasts a restart.

#include "base/Instant.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct UpdateReminder {
    // The label of the postponed release ("1.28.75+158"), none when the file named none.
    std::optional<QString> release;
    // UTC.
    Instant until;
    bool operator==(const UpdateReminder&) const = default;
};

inline const QString updateReminderFileName = QStringLiteral("update-reminder-v1.json");

// None for a missing, unreadable or malformed file: a reminder that cannot be read simply does not hold.
std::optional<UpdateReminder> readUpdateReminder(const QString& path);
// Creates the folder when needed. Throws FileError when the file cannot be written.
void writeUpdateReminder(const QString& path, const UpdateReminder& reminder);

} // namespace tinctoria
