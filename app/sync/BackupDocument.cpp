/*
 * Turns the record lists into one JSON document and keeps copies of it as files. writeBackupCopy
 * drives the work: it builds the document, adds the slot of an automatic copy, resolves folder and
 * file name, and looks for an intact copy of that slot. Only when there is none does it replace
 * the file and delete the oldest copies. No state is held between calls; what an earlier run
 * finished is learned from the files in the folder. Deletion comes last, so a failed write costs
 * no older copy.
 */
#include "sync/BackupDocument.h"

#include "base/Json.h"
#include "sync/BackupFolders.h"
#include "sync/DurableFile.h"
#include "sync/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <system_error>

namespace tinctoria {

namespace {

// The slot is both written to a copy and compared with it in this form, so a change of format here
// makes existing copies of a slot count as not intact.
QString utcText(const Instant& instant) { return instant.toUtc().toIso(); }

// The copy already written for the slot, intact: the same workshop and slot, a readable creation time and the five
// lists. Anything else is written again.
bool isIntactCopyOfSlot(const QByteArray& bytes, const std::optional<QString>& companyId, const Instant& slot)
{
    const Json document = json::parseOrDiscarded(bytes);
    if (!document.is_object())
        return false;
    const auto text = [&document](const char* key) -> std::optional<QString> {
        const auto it = document.find(key);
        if (it == document.end() || !it->is_string())
            return std::nullopt;
        return json::qstr(it->get<std::string>());
    };
    if (text("format") != backup::format)
        return false;
    const auto company = document.find("companyId");
    // Without a company the copy must have none either, its key absent or null; with one, the id
    // must be a string that matches exactly.
    const bool sameCompany = companyId ? company != document.end() && company->is_string()
                                             && json::qstr(company->get<std::string>()) == *companyId
                                       : company == document.end() || company->is_null();
    if (!sameCompany)
        return false;
    const auto schedule = document.find("automaticSchedule");
    if (schedule == document.end() || !schedule->is_object())
        return false;
    const auto scheduledFor = schedule->find("scheduledFor");
    if (scheduledFor == schedule->end() || !scheduledFor->is_string()
        || json::qstr(scheduledFor->get<std::string>()) != utcText(slot))
        return false;
    const std::optional<QString> createdAt = text("createdAt");
    if (!createdAt || !Instant::parseIso(*createdAt))
        return false;
    // Only the presence of the lists is tested, not their records, so an empty list passes.
    for (const char* key : {"customers", "orders", "powders", "applicators", "coatingRecords"}) {
        const auto list = document.find(key);
        if (list == document.end() || !list->is_array())
            return false;
    }
    return true;
}

struct CopyFile {
    QString path;
    QString name;
    // Read once per file while listing, so the sort compares fixed values even if a file changes
    // meanwhile.
    qint64 modifiedMs = 0;
};

// Keeps the newest copies directly inside the folder and deletes the rest, one at a time.
void pruneCopies(const QString& folder, bool beforeRestore)
{
    QList<CopyFile> copies;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // The sibling of an unfinished write ends in ".json.tmp" and the schedule's state file
        // starts with a dot, so neither is counted or deleted here.
        if (!entry.fileName().startsWith(backup::copyPrefix)
            || !entry.filePath().endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
            continue;
        copies.append({entry.filePath(), entry.fileName(), entry.lastModified().toMSecsSinceEpoch()});
    }
    // Automatic copies are named after their slot in UTC, so the names sort by time; copies before a restore go
    // by their modification time, the name (a count of microseconds) breaking ties.
    std::sort(copies.begin(), copies.end(), [beforeRestore](const CopyFile& a, const CopyFile& b) {
        if (beforeRestore && a.modifiedMs != b.modifiedMs)
            return a.modifiedMs > b.modifiedMs;
        // The count has no leading zeros, so the longer name is the later one: 1000 comes after
        // 999, although "999" is greater as text.
        if (beforeRestore && a.name.size() != b.name.size())
            return a.name.size() > b.name.size();
        return a.name > b.name;
    });
    const qsizetype kept = beforeRestore ? backup::keptCopiesBeforeRestore : backup::keptAutomaticCopies;
    // The list is sorted newest first. With 30 automatic copies those at indexes 28 and 29 go;
    // with 28 or fewer the loop does not run.
    for (qsizetype i = kept; i < copies.size(); ++i) {
        QFile file(copies.at(i).path);
        // A file that is already gone counts as removed. One that still exists ends the clean-up,
        // leaving the older ones after it in place.
        if (!file.remove() && file.exists()) {
            throw FileError(QStringLiteral("Nie można usunąć starej kopii"), copies.at(i).path,
                            std::make_error_code(std::errc::io_error));
        }
    }
}

} // namespace

// The list keys must stay the ones that isIntactCopyOfSlot and checkBackupText look up, and the
// version within the 1 to 3 the latter accepts.
Json buildBackupDocument(const BackupContents& contents, const std::optional<QString>& companyId,
                         const Instant& createdAt)
{
    Json document = Json::object();
    document["format"] = json::utf8(backup::format);
    document["version"] = backup::version;
    document["companyId"] = json::value(companyId);
    document["scope"] = json::utf8(backup::scope);
    document["includesFiles"] = false;
    document["createdAt"] = json::utf8(utcText(createdAt));
    document["customers"] = json::recordList(contents.customers);
    document["orders"] = json::recordList(contents.orders);
    document["powders"] = json::recordList(contents.powders);
    document["applicators"] = json::recordList(contents.applicators);
    document["coatingRecords"] = json::recordList(contents.coatingRecords);
    return document;
}

// The slot 2024-05-01 12:00:00 UTC gives
// "kopia_automatyczna_20240501_120000Z_1714564800000000.json". The same slot gives the same name
// again, which is how writeBackupCopy finds a copy made earlier.
QString automaticCopyFileName(const Instant& slot)
{
    const Instant utc = slot.toUtc();
    return backup::copyPrefix + utc.toDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("Z_")
           + QString::number(utc.microsSinceEpoch()) + QStringLiteral(".json");
}

QString copyBeforeRestoreFileName(const Instant& createdAt)
{
    return backup::copyPrefix + QStringLiteral("przed_przywroceniem_") + QString::number(createdAt.microsSinceEpoch())
           + QStringLiteral(".json");
}

QString writeBackupCopy(const BackupContents& contents, const std::optional<QString>& companyId,
                        const BackupCopyOptions& options)
{
    Json document = buildBackupDocument(contents, companyId, options.createdAt);
    if (options.slot) {
        Json schedule = Json::object();
        schedule["intervalHours"] = backup::intervalHours;
        schedule["scheduledFor"] = json::utf8(utcText(*options.slot));
        document["automaticSchedule"] = std::move(schedule);
    }
    const QByteArray text = json::dump(document);

    // Refused before any folder is created; past this point an automatic copy has a slot, which
    // the file name and the comparison below dereference.
    if (!options.beforeRestore && !options.slot)
        throw FormatError(QStringLiteral("Kopia automatyczna wymaga terminu z harmonogramu."));
    const QString folder = automaticBackupFolder(companyId, options.jobKey);
    const QString path =
        folder + QLatin1Char('/')
        + (options.beforeRestore ? copyBeforeRestoreFileName(options.createdAt) : automaticCopyFileName(*options.slot));

    if (!options.beforeRestore) {
        // A copy of this slot written before (a crash between the copy and the schedule state) is kept as it is.
        if (const std::optional<QByteArray> existing = readWholeFileNow(path);
            existing && isIntactCopyOfSlot(*existing, companyId, *options.slot))
            return path;
    }
    replaceFileNow(path, text);
    pruneCopies(folder, options.beforeRestore);
    return path;
}

} // namespace tinctoria
