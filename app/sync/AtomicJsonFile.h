#pragma once
// One way to write and read every JSON file the application keeps: the new version goes to a ".next" sibling that
// is flushed to disk and then renamed over the file, and the last version that was still a readable JSON object is
// kept as a ".previous" sibling that the reader falls back to.
//
// The file work runs synchronously on the calling thread (the data is encoded synchronously anyway); the waiting
// functions return tasks so callers put them on their chains and await them like any other store work.

#include "base/Json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace tinctoria {

QString nextSiblingPath(const QString& path);     // "<path>.next"
QString previousSiblingPath(const QString& path); // "<path>.previous"
QString damagedSiblingPath(const QString& path);  // "<path>.damaged"

// Writes one version of the file on the calling thread. The text must be valid JSON (FormatError before the disk
// is touched). The folder is created with its parents; the current file is copied to ".previous" only when it holds
// a JSON object, otherwise an older ".previous" stays as it is. Any failure to create, write, flush, read, copy or
// rename throws FileError and leaves the file itself at its last complete version.
void writeJsonFileAtomicallyNow(const QString& path, const QByteArray& jsonText);

// Writes the versions of one file, one at a time, and remembers the version it wrote last. When the file still holds
// exactly that version at the next write, it is kept as ".previous" without being parsed again; a file that anyone
// else has written or changed is checked in full as by writeJsonFileAtomicallyNow.
//
// A version is recognised by the file's identity, length and modification time, which is set so that any later
// change moves it; where the file system keeps times too coarsely for that, by its length and a hash of its bytes,
// read again.
class AtomicJsonFileWriter {
public:
    explicit AtomicJsonFileWriter(QString path);

    // Writes the value's own encoding, which is valid JSON by construction and so is not checked again. Throws as
    // writeJsonFileAtomicallyNow does.
    void write(const Json& value);
    // Writes the text `encode` appends to the empty string it is given. The text must come from the JSON encoder
    // (json::dump or json::JsonText), which makes it valid by construction: it is not checked again. Throws as
    // writeJsonFileAtomicallyNow does, and passes on what `encode` throws before the disk is touched.
    void writeEncoded(const std::function<void(std::string& text)>& encode);

    // Which file a path names, how long it is and when it was last changed, as the file system keeps them.
    struct Stamp {
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    struct Version {
        qsizetype size = 0;
        // Set when the stamp alone recognises the version; the hash of its bytes is taken only otherwise.
        std::optional<Stamp> stamp;
        size_t hash = 0;
    };

    // The version of bytes read from the file and found to hold a JSON object.
    static Version versionOfRead(const QByteArray& bytes);
    // The file held that version when it was read. Unless this writer has written since, the next write keeps the
    // file as ".previous" once its bytes match, without checking its JSON again (for a large file that check cost
    // as much as reading it into the store).
    void knowRead(const Version& version);

private:
    QString m_path;
    std::optional<Version> m_lastWritten;
};

// The same write as a task, for callers that keep their file work on a chain of awaited steps.
QCoro::Task<void> writeJsonFileAtomically(QString path, QByteArray jsonText);

// The first JSON object read from the file or else from its ".previous" sibling; none when neither holds one.
// Missing or unreadable files, bytes that are not UTF-8 JSON and JSON that is not an object never throw.
QCoro::Task<std::optional<Json>> readJsonFileWithFallback(QString path);

// The JSON object held by this one file, or none for a missing or unreadable file or any other content.
std::optional<Json> readJsonObjectFile(const QString& path);

// Keeps a copy of the file beside it before anything overwrites it, so that whatever it still holds (queued changes
// above all) can be recovered by hand. The copy is "<path>.damaged"; when an earlier copy with different content
// already has that name, ".damaged.2", ".damaged.3", ... is used instead, and an earlier identical copy is reused.
// Returns the copy's path, or none when there is no file. Throws FileError when the copy cannot be made.
std::optional<QString> preserveDamagedFile(const QString& path);

} // namespace tinctoria
