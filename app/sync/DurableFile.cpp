/*
 * Writes and reads whole files through POSIX calls and reports their errors as FileError.
 * Overwriting and appending share one routine that writes, flushes and closes; replaceFileNow uses
 * it for the sibling before renaming. Descriptor closes the file on the paths that leave early. A
 * missing file is an empty result for the readers, not an error.
 */
#include "sync/DurableFile.h"

#include "sync/FileError.h"

#include <QFile>

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tinctoria {

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

namespace {

// Has to be called before another system call can change errno; in the throws below it runs before
// unwinding closes the descriptor.
std::error_code lastError() { return {errno, std::generic_category()}; }

// Owns one open descriptor; a negative number means none. Copying is disabled because two owners
// would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Hands the number over so the writer can check close itself; the destructor then leaves it
    // alone, as the number may already belong to another file.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

void replaceFileNow(const QString& path, const QByteArray& bytes, const QString& siblingSuffix)
{
    // The sibling lies in the same folder, so the rename stays within one file system and replaces
    // the target in one step.
    const QString sibling = path + siblingSuffix;
    writeFileAndFlushNow(sibling, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    std::error_code error;
    std::filesystem::rename(nativePath(sibling), nativePath(path), error);
    if (error) {
        ::unlink(QFile::encodeName(sibling).constData());
        throw FileError(QStringLiteral("Nie można zastąpić pliku"), path, error);
    }
    syncFolderOfNow(path);
}

namespace {

// Writes the bytes through a descriptor opened with the flags and waits until they are on disk (a delayed write
// error may only show at fsync or close, so both are checked).
void writeAndFlush(const QString& path, std::string_view bytes, int flags)
{
    const QString action = QStringLiteral("Nie można zapisać pliku");
    Descriptor fd(::open(QFile::encodeName(path).constData(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        throw FileError(action, path, lastError());
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round
        // starts at byte 4096 with 5904 left.
        const ssize_t written = ::write(fd.get(), data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(action, path, lastError());
        }
        data += written;
        left -= std::size_t(written);
    }
    if (::fsync(fd.get()) != 0)
        throw FileError(action, path, lastError());
    if (::close(fd.release()) != 0)
        throw FileError(action, path, lastError());
}

} // namespace

void writeFileAndFlushNow(const QString& path, std::string_view bytes) { writeAndFlush(path, bytes, O_TRUNC); }

void appendFileAndFlushNow(const QString& path, std::string_view bytes) { writeAndFlush(path, bytes, O_APPEND); }

void syncFolderOfNow(const QString& path)
{
    const std::filesystem::path file = nativePath(path);
    // A bare name such as "kopia.json" has no parent path; its folder is the current one.
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::optional<QByteArray> readWholeFileNow(const QString& path)
{
    const QString action = QStringLiteral("Nie można odczytać pliku");
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError(action, path, lastError());
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw FileError(action, path, lastError());
    // Read straight into a buffer of the file's size; one that grew meanwhile is read to its end all the same.
    QByteArray out(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        // Growing before the read keeps the requested length above zero, since a zero-length read
        // would look like the end. A 100-byte file fills its buffer, grows it by 65536, reads 0
        // bytes and is cut back to 100.
        if (filled == out.size())
            out.resize(out.size() + 65536);
        const ssize_t got = ::read(fd.get(), out.data() + filled, std::size_t(out.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(action, path, lastError());
        }
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    out.truncate(filled);
    return out;
}

std::optional<qint64> fileSizeNow(const QString& path)
{
    // Asks for the size without opening the file, so read permission on the file itself is not
    // needed.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError(QStringLiteral("Nie można odczytać pliku"), path, lastError());
    }
    return qint64(info.st_size);
}

} // namespace tinctoria
