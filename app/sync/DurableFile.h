#pragma once
// Whole-file writes and reads for files that are not the data file: backup copies, their schedule state and files
// the user exports. A new version is written to a sibling (".tmp"), flushed to disk and then renamed over the
// target, so a reader never sees half a file.

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>
#include <string_view>

namespace tinctoria {

// The path in the file system's own encoding, for the std::filesystem calls and the POSIX ones under them.
std::filesystem::path nativePath(const QString& path);

// Writes the bytes to "<path><siblingSuffix>", flushes them, renames that file over the path and syncs the folder
// entry. The folder must exist. Any failure throws FileError and leaves the path at its last complete version.
void replaceFileNow(const QString& path, const QByteArray& bytes,
                    const QString& siblingSuffix = QStringLiteral(".tmp"));

// Writes the bytes over the file and waits until they are on disk (a delayed write error may only show at fsync or
// close, so both are checked). Throws FileError.
void writeFileAndFlushNow(const QString& path, std::string_view bytes);

// Adds the bytes at the end of the file (created when missing) and waits until they are on disk. Throws FileError.
void appendFileAndFlushNow(const QString& path, std::string_view bytes);

// Makes a rename into the folder of `path` durable. A file system that cannot sync a folder is no worse off than
// without it, so a failure here is not an error of the write.
void syncFolderOfNow(const QString& path);

// The whole file, or none when it does not exist; other failures throw FileError.
std::optional<QByteArray> readWholeFileNow(const QString& path);

// The size of the file in bytes, or none when it does not exist; other failures throw FileError.
std::optional<qint64> fileSizeNow(const QString& path);

} // namespace tinctoria
