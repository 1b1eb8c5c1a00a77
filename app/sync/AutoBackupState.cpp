/*
 * Keeps one backup folder's schedule in a small JSON file and derives the next due moment from it.
 * Reading creates the file when there is none and otherwise accepts only version 1 with the
 * expected scope key; writing replaces the whole content.
 */
#include "sync/AutoBackupState.h"

#include "base/Json.h"
#include "sync/BackupDocument.h"
#include "sync/DurableFile.h"

namespace tinctoria {

QString AutoBackupScope::key() const
{
    // Encoding the pair as a JSON array keeps the parts apart: "a" with "b,c" and "a,b" with "c"
    // give different keys. State files store this text, so changing its form makes existing ones
    // fail the scope test.
    Json pair = Json::array({json::utf8(backendBaseUrl), json::utf8(companyId)});
    return QString::fromUtf8(json::dump(pair));
}

Instant AutoBackupState::nextDueAt() const
{
    return lastCompletedAt ? lastCompletedAt->addSecs(qint64(backup::intervalHours) * 3600) : firstSeenAt;
}

AutoBackupState readAutoBackupState(const QString& folder, const QString& scopeKey, const Instant& now)
{
    const QString path = folder + QLatin1Char('/') + auto_backup::stateFileName;
    const std::optional<QByteArray> bytes = readWholeFileNow(path);
    if (!bytes) {
        AutoBackupState fresh;
        // Saved at once, so that later checks count from the same first moment.
        fresh.firstSeenAt = now.toUtc();
        writeAutoBackupState(folder, scopeKey, fresh);
        return fresh;
    }
    const Json file = json::parseOrDiscarded(*bytes);
    const auto text = [&file](const char* key) -> std::optional<QString> {
        const auto it = file.find(key);
        if (it == file.end() || !it->is_string())
            return std::nullopt;
        return json::qstr(it->get<std::string>());
    };
    if (!file.is_object())
        throw FormatError(auto_backup::mismatchText);
    const auto version = file.find("version");
    // A missing scope also differs from the key. Throwing leaves a file of another scope or
    // version untouched.
    if (version == file.end() || !version->is_number() || version->get<double>() != 1.0 || text("scope") != scopeKey)
        throw FormatError(auto_backup::mismatchText);
    const std::optional<QString> firstSeen = text("firstSeenAt");
    const std::optional<Instant> firstSeenAt = firstSeen ? Instant::parseIso(*firstSeen) : std::nullopt;
    if (!firstSeenAt)
        throw FormatError(auto_backup::mismatchText);

    AutoBackupState state;
    state.firstSeenAt = *firstSeenAt;
    // Only firstSeenAt is required. Without a usable completion time, nextDueAt() falls back to
    // firstSeenAt.
    if (const std::optional<QString> last = text("lastCompletedAt"))
        state.lastCompletedAt = Instant::parseIso(*last);
    state.lastFile = text("lastFile");
    return state;
}

void writeAutoBackupState(const QString& folder, const QString& scopeKey, const AutoBackupState& state)
{
    Json file = Json::object();
    file["version"] = 1;
    file["scope"] = json::utf8(scopeKey);
    file["firstSeenAt"] = json::utf8(state.firstSeenAt.toUtc().toIso());
    // An absent time is written as null, which the reader's string test turns back into none.
    file["lastCompletedAt"] = state.lastCompletedAt ? Json(json::utf8(state.lastCompletedAt->toUtc().toIso())) : Json();
    file["lastFile"] = json::value(state.lastFile);
    replaceFileNow(folder + QLatin1Char('/') + auto_backup::stateFileName, json::dump(file));
}

} // namespace tinctoria
