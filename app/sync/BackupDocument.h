#pragma once
// The backup document: one JSON object with the workshop's core records as the store keeps them locally
// (customers, orders with their items, powders, applicators and coating records), and the copies of it written
// into the backup folders.

#include "base/Instant.h"
#include "base/Json.h"
#include "records/Applicator.h"
#include "records/CoatingRecord.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// The records a backup holds, in the store's order.
struct BackupContents {
    QList<Customer> customers;
    QList<Order> orders;
    QList<Powder> powders;
    QList<Applicator> applicators;
    QList<CoatingRecord> coatingRecords;

    bool operator==(const BackupContents&) const = default;
};

namespace backup {
inline const QString format = QStringLiteral("Tinctoria backup");
inline constexpr int version = 3;
inline const QString scope = QStringLiteral("application-json");
inline constexpr int intervalHours = 6;
inline constexpr qsizetype keptAutomaticCopies = 28;
inline constexpr qsizetype keptCopiesBeforeRestore = 7;
inline const QString copyPrefix = QStringLiteral("kopia_automatyczna_");
} // namespace backup

// {format, version, companyId, scope, includesFiles, createdAt, customers, orders, powders, applicators,
// coatingRecords}, the records in their local JSON forms.
Json buildBackupDocument(const BackupContents& contents, const std::optional<QString>& companyId,
                         const Instant& createdAt);

struct BackupCopyOptions {
    Instant createdAt;
    std::optional<QString> jobKey;
    // A copy written before a restore: a new file every time, named after the current time.
    bool beforeRestore = false;
    // The schedule slot of an automatic copy; it names the file and is recorded in the copy.
    std::optional<Instant> slot;
};

// "kopia_automatyczna_<slot yyyyMMdd_HHmmss>Z_<slot µs>.json" and
// "kopia_automatyczna_przed_przywroceniem_<µs of createdAt>.json".
QString automaticCopyFileName(const Instant& slot);
QString copyBeforeRestoreFileName(const Instant& createdAt);

// Writes one copy into the automatic-backup folder of the company (with the job key when one is given) and returns
// its path. An automatic copy whose file already holds an intact copy of the same slot is returned unwritten.
// After the write the folder keeps its 28 newest automatic copies, or its 7 newest copies written before a
// restore. Every failure throws (FileError, FormatError); a failure of the clean-up comes after the new copy is in
// place.
QString writeBackupCopy(const BackupContents& contents, const std::optional<QString>& companyId,
                        const BackupCopyOptions& options);

} // namespace tinctoria
