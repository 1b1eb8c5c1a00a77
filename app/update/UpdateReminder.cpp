/*
 * Stores the postponed release and its end time as a small JSON object and reads them back.
 * Reading answers with none for content it cannot use, while writing reports failure by exception.
 */
#include "update/UpdateReminder.h"

#include "base/Json.h"
#include "sync/AtomicJsonFile.h"
#include "sync/FileError.h"

#include <QDir>
#include <QFileInfo>

#include <system_error>

namespace tinctoria {

std::optional<UpdateReminder> readUpdateReminder(const QString& path)
{
    const std::optional<Json> object = readJsonObjectFile(path);
    if (!object)
        return std::nullopt;
    // The end time is required: without a string that parses as a moment there is no reminder at
    // all.
    const auto until = object->find("until");
    if (until == object->end() || !until->is_string())
        return std::nullopt;
    const std::optional<Instant> moment = Instant::parseIso(json::qstr(until->get<std::string>()));
    if (!moment)
        return std::nullopt;
    UpdateReminder reminder;
    reminder.until = moment->toUtc();
    // The release is optional. Without it the reminder is still returned, but its empty label
    // matches no release in the checker.
    const auto release = object->find("release");
    if (release != object->end() && release->is_string())
        reminder.release = json::qstr(release->get<std::string>());
    return reminder;
}

void writeUpdateReminder(const QString& path, const UpdateReminder& reminder)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists, so repeated writes pass here.
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("nie można utworzyć folderu"), folder,
                        std::make_error_code(std::errc::io_error));
    Json object = Json::object();
    object["release"] = json::value(reminder.release);
    object["until"] = json::utf8(reminder.until.toUtc().toIso());
    writeJsonFileAtomicallyNow(path, json::dump(object));
}

} // namespace tinctoria
