#include "sync/AtomicJsonFile.h"

#include "sync/DurableFile.h"
#include "sync/FileError.h"

#include <QFile>

#include <QHash>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tinctoria {

namespace {

// Nesting deeper than the readers take counts as damage too, so such a file is never kept as the good copy.
bool isJson(const QByteArray& text) { return json::isReadable(text); }

// Valid JSON whose value is an object; the same answer as parsing and testing is_object(), without building the
// whole document. Bytes that are not UTF-8 are not valid JSON.
bool isJsonObject(const QByteArray& text)
{
    if (!isJson(text))
        return false;
    qsizetype i = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    return i < text.size() && text[i] == '{';
}

// Makes ".previous" hold the current file's content. Files written here are never changed in place (each version
// is a new file renamed over the old one), so a second name for the current file is as good as a copy and spares
// writing and syncing the whole file again. Where the file system has no hard links, the bytes (`current`, read only
// then) are copied.
void keepAsPrevious(const QString& path, const std::function<QByteArray()>& current)
{
    const QString previous = previousSiblingPath(path);
    const QByteArray nativePrevious = QFile::encodeName(previous);
    // Between the unlink and the link there is no ".previous", but the current file is intact and readable.
    if (::unlink(nativePrevious.constData()) == 0 || errno == ENOENT) {
        if (::link(QFile::encodeName(path).constData(), nativePrevious.constData()) == 0)
            return;
    }
    const QByteArray bytes = current();
    writeFileAndFlushNow(previous, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

using Stamp = AtomicJsonFileWriter::Stamp;
using Version = AtomicJsonFileWriter::Version;

size_t hashOf(std::string_view bytes) { return qHash(QByteArrayView(bytes.data(), qsizetype(bytes.size()))); }

std::string_view bytesOf(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

std::optional<Stamp> stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Stamp{qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
                 qint64(info.st_mtim.tv_sec) * 1'000'000'000 + qint64(info.st_mtim.tv_nsec)};
}

// Gives the file a modification time that any later change must move, and the stamp that then recognises this
// version without reading it. File systems take a change's time from the coarse clock, so a change within the same
// tick as the write could leave the time as it was. The time is therefore set 1 ms before the clock's current tick,
// to an odd nanosecond: a file system that keeps exactly that keeps times to the nanosecond, and every later change
// is stamped with the clock's tick or later. Elsewhere (coarser times, no coarse clock) no stamp is given and the
// version is recognised by its bytes.
std::optional<Stamp> settleModificationTime(const QString& path)
{
#ifdef CLOCK_REALTIME_COARSE
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
        return std::nullopt;
    constexpr qint64 second = 1'000'000'000;
    const qint64 chosen = ((qint64(now.tv_sec) * second + qint64(now.tv_nsec)) - 1'000'000) | 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(chosen / second), long(chosen % second)}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        return std::nullopt;
    std::optional<Stamp> stamp = stampOf(path);
    if (!stamp || stamp->modifiedNs != chosen)
        return std::nullopt;
    return stamp;
#else
    Q_UNUSED(path);
    return std::nullopt;
#endif
}

void requireJson(const QString& path, const QByteArray& jsonText)
{
    if (!isJson(jsonText))
        throw FormatError(QStringLiteral("Nieprawidłowy JSON do zapisu w pliku ") + path);
}

// How a write learns whether the file it replaces may be kept as ".previous". `unchanged` answers from the file's
// stamp alone, without reading it; `intact` from its bytes. Either says the content is a version a reader can load.
struct CurrentVersionCheck {
    std::function<bool()> unchanged = [] { return false; };
    std::function<bool(const QByteArray& current)> intact = [](const QByteArray&) { return false; };
};

// Writes the text (already known to be valid JSON) over the file. Gives the stamp of the version written when it
// alone can recognise that version later (see settleModificationTime).
std::optional<Stamp> replaceFile(const QString& path, std::string_view jsonText, const CurrentVersionCheck& check)
{
    const auto target = nativePath(path);
    if (target.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(target.parent_path(), error);
        if (error)
            throw FileError(QStringLiteral("Nie można utworzyć folderu"),
                            QFile::decodeName(target.parent_path().c_str()), error);
    }

    const QString next = nextSiblingPath(path);
    writeFileAndFlushNow(next, jsonText);

    // Only a version that a reader could still load is worth keeping; a damaged file must not push out the last
    // good copy. Bytes that are not UTF-8 count as damage too: failing the save for them would keep every later
    // save from replacing a damaged file.
    if (check.unchanged()) {
        keepAsPrevious(path, [&] { return readWholeFileNow(path).value_or(QByteArray()); });
    } else if (const auto current = readWholeFileNow(path);
               current && (check.intact(*current) || isJsonObject(*current))) {
        keepAsPrevious(path, [&] { return *current; });
    }

    // Before the rename, while nobody else sees the new version.
    const std::optional<Stamp> written = settleModificationTime(next);

    std::error_code error;
    std::filesystem::rename(nativePath(next), target, error);
    if (error)
        throw FileError(QStringLiteral("Nie można zastąpić pliku"), path, error);
    syncFolderOfNow(path);
    return written;
}

std::optional<Json> readObject(const QString& path)
{
    std::optional<QByteArray> bytes;
    try {
        bytes = readWholeFileNow(path);
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (!bytes)
        return std::nullopt;
    // parse() throws for anything that is not UTF-8 JSON or is nested too deep; invalid input is an answer here,
    // not a failure.
    try {
        Json value = json::parse(*bytes);
        if (!value.is_object())
            return std::nullopt;
        return value;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

} // namespace

QString nextSiblingPath(const QString& path) { return path + QStringLiteral(".next"); }
QString previousSiblingPath(const QString& path) { return path + QStringLiteral(".previous"); }
QString damagedSiblingPath(const QString& path) { return path + QStringLiteral(".damaged"); }

void writeJsonFileAtomicallyNow(const QString& path, const QByteArray& jsonText)
{
    requireJson(path, jsonText);
    replaceFile(path, bytesOf(jsonText), {});
}

AtomicJsonFileWriter::AtomicJsonFileWriter(QString path)
    : m_path(std::move(path))
{
}

AtomicJsonFileWriter::Version AtomicJsonFileWriter::versionOfRead(const QByteArray& bytes)
{
    return Version{bytes.size(), std::nullopt, hashOf(bytesOf(bytes))};
}

void AtomicJsonFileWriter::knowRead(const Version& version)
{
    if (!m_lastWritten)
        m_lastWritten = version;
}

void AtomicJsonFileWriter::write(const Json& value)
{
    writeEncoded([&](std::string& text) {
        nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char>(text), ' ',
                                                      Json::error_handler_t::replace);
        serializer.dump(value, false, false, 0);
    });
}

void AtomicJsonFileWriter::writeEncoded(const std::function<void(std::string& text)>& encode)
{
    // Written into a string sized after the last version: growing a string of many megabytes step by step and
    // copying it into another type cost as much as writing it to disk.
    std::string text;
    if (m_lastWritten)
        text.reserve(std::size_t(m_lastWritten->size) + std::size_t(m_lastWritten->size) / 8);
    encode(text);

    // Until this write is complete, the file holds either the last version or something unknown.
    const std::optional<Version> last = std::exchange(m_lastWritten, std::nullopt);
    CurrentVersionCheck check;
    check.unchanged = [&] { return last && last->stamp && stampOf(m_path) == last->stamp; };
    check.intact = [&](const QByteArray& current) {
        return last && !last->stamp && last->size == current.size() && last->hash == hashOf(bytesOf(current));
    };
    const std::optional<Stamp> written = replaceFile(m_path, text, check);
    // The encoder writes no space before a value, so an object's text starts with its brace.
    if (text.starts_with('{'))
        m_lastWritten = Version{qsizetype(text.size()), written, written ? 0 : hashOf(text)};
}

QCoro::Task<void> writeJsonFileAtomically(QString path, QByteArray jsonText)
{
    writeJsonFileAtomicallyNow(path, jsonText);
    co_return;
}

QCoro::Task<std::optional<Json>> readJsonFileWithFallback(QString path)
{
    if (auto value = readObject(path))
        co_return value;
    co_return readObject(previousSiblingPath(path));
}

std::optional<Json> readJsonObjectFile(const QString& path) { return readObject(path); }

std::optional<QString> preserveDamagedFile(const QString& path)
{
    const auto bytes = readWholeFileNow(path);
    if (!bytes)
        return std::nullopt;
    // A file that stays damaged over several starts gives one copy, not one per start; a different damage later
    // must not replace the first copy, which may hold changes the newer one lacks.
    constexpr int maxCopies = 1000;
    for (int n = 1; n <= maxCopies; ++n) {
        const QString candidate =
            n == 1 ? damagedSiblingPath(path) : damagedSiblingPath(path) + QLatin1Char('.') + QString::number(n);
        const auto existing = readWholeFileNow(candidate);
        if (!existing) {
            writeFileAndFlushNow(candidate, std::string_view(bytes->constData(), std::size_t(bytes->size())));
            syncFolderOfNow(candidate);
            return candidate;
        }
        if (*existing == *bytes)
            return candidate;
    }
    throw FileError(QStringLiteral("Zbyt wiele kopii uszkodzonego pliku"), path,
                    std::make_error_code(std::errc::file_exists));
}

} // namespace tinctoria
