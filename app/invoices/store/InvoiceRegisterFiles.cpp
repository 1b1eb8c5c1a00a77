#include "invoices/store/InvoiceRegisterFiles.h"

#include "base/JsonText.h"
#include "sync/BackupFolders.h"
#include "sync/DurableFile.h"
#include "sync/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <future>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tinctoria {

namespace {

// A register of tens of thousands of documents is a few tens of megabytes; anything far beyond is not ours.
constexpr qint64 maxRegisterBytes = qint64(512) * 1024 * 1024;

QByteArray readRegisterSibling(const QString& path, bool& exists)
{
    const std::optional<qint64> size = fileSizeNow(path);
    exists = size.has_value();
    if (!size)
        return {};
    if (*size > maxRegisterBytes)
        throw FormatError(QStringLiteral("Plik jest za duży: ") + QDir::toNativeSeparators(path));
    return readWholeFileNow(path).value_or(QByteArray());
}

// Reading the documents of a large register is as slow as parsing its text, and every element reads alone: the
// elements are read in slices side by side, kept in file order. The first failure (in file order) is passed on.
QList<Invoice> invoicesOfList(const Json& list)
{
    constexpr std::size_t sliceSize = 1024;
    const std::size_t count = list.size();
    const std::size_t slices = (count + sliceSize - 1) / sliceSize;
    const auto readSlice = [&list, count](std::size_t first) {
        QList<Invoice> part;
        const std::size_t end = std::min(count, first + sliceSize);
        part.reserve(qsizetype(end - first));
        for (std::size_t i = first; i < end; ++i)
            part.append(Invoice::fromJson(list[i]));
        return part;
    };
    if (slices <= 1)
        return readSlice(0);
    std::vector<std::future<QList<Invoice>>> parts;
    parts.reserve(slices - 1);
    for (std::size_t slice = 1; slice < slices; ++slice)
        parts.push_back(std::async(std::launch::async, readSlice, slice * sliceSize));
    QList<Invoice> documents;
    documents.reserve(qsizetype(count));
    std::exception_ptr failure;
    try {
        documents.append(readSlice(0));
    } catch (...) {
        failure = std::current_exception();
    }
    // Every slice is awaited before leaving, since they read the caller's list.
    for (auto& part : parts) {
        try {
            QList<Invoice> read = part.get();
            if (!failure)
                documents.append(std::move(read));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return documents;
}

} // namespace

QString invoiceRegisterFile(const QString& supportFolder, const QString& companyId)
{
    return supportFolder + QStringLiteral("/invoices/") + sanitizeFileName(companyId) + QStringLiteral(".json");
}

QList<Invoice> readInvoiceRegisterNow(const QString& registerFile, const QString& companyId)
{
    bool exists = false;
    const QByteArray bytes = readRegisterSibling(registerFile, exists);
    if (!exists)
        return {};
    const Json content = json::parse(bytes);
    json::requireMap(content, "rejestr faktur");
    if (json::requireString(content, "companyId") != companyId)
        throw StateError(QStringLiteral("Niezgodna lakiernia w rejestrze faktur."));
    const auto found = content.find("invoices");
    if (found == content.end() || !found->is_array())
        throw FormatError(QStringLiteral("Pole \"invoices\": oczekiwano listy"));
    return invoicesOfList(*found);
}

std::string encodeInvoiceRegister(const QString& companyId, const QList<Invoice>& documents)
{
    std::string text;
    json::JsonText writer(text);
    writer.openMap();
    writer.key("version");
    writer.value(1);
    writer.key("companyId");
    writer.value(json::value(companyId));
    writer.key("invoices");
    writer.openList();
    for (const Invoice& document : documents)
        writer.value(document.toJson());
    writer.closeList();
    writer.closeMap();
    return text;
}

void replaceInvoiceRegisterNow(const QString& registerFile, const std::string& text)
{
    const QString next = registerFile + registerSuffix::next();
    writeFileAndFlushNow(next, text);
    std::error_code error;
    if (std::filesystem::exists(nativePath(registerFile), error)) {
        std::filesystem::copy_file(nativePath(registerFile), nativePath(registerFile + registerSuffix::backup()),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            throw FileError(QStringLiteral("Nie można zapisać kopii rejestru"), registerFile + registerSuffix::backup(),
                            error);
    }
    std::filesystem::rename(nativePath(next), nativePath(registerFile), error);
    if (error)
        throw FileError(QStringLiteral("Nie można zastąpić pliku"), registerFile, error);
    syncFolderOfNow(registerFile);
}

Json readInvoiceSettingsNow(const QString& registerFile)
{
    bool exists = false;
    const QByteArray bytes = readRegisterSibling(registerFile + registerSuffix::settings(), exists);
    if (!exists)
        return Json::object();
    Json settings = json::parse(bytes);
    json::requireMap(settings, "ustawienia faktur");
    return settings;
}

void validateInvoiceSettings(const Json& settings)
{
    json::requireMap(settings, "ustawienia faktur");
    const QString mode = json::textForm(json::valueOrNull(settings, "numberingMode"));
    if (json::has(settings, "numberingMode") && mode != u"annual" && mode != u"monthly")
        throw StateError(QStringLiteral("Wybierz numerację roczną lub miesięczną."));
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    for (const char* series : {"FV", "PF", "KOR", "ZAL", "ROZ"}) {
        const std::string key = std::string("numberStart") + series;
        if (!json::has(settings, key))
            continue;
        const QString text = json::textForm(settings.at(key));
        bool ok = wholeNumber.match(text).hasMatch();
        const qlonglong value = ok ? text.toLongLong(&ok) : 0;
        if (!ok || value < 1 || value > 999999999)
            throw StateError(QStringLiteral("Numer początkowy musi wynosić od 1 do 999999999."));
    }
}

void writeInvoiceSettingsNow(const QString& registerFile, const Json& settings)
{
    validateInvoiceSettings(settings);
    const QString path = registerFile + registerSuffix::settings();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw FileError(QStringLiteral("Nie można utworzyć folderu"), QFileInfo(path).absolutePath(),
                        std::make_error_code(std::errc::io_error));
    replaceFileNow(path, json::dump(settings), registerSuffix::next());
}

void appendInvoiceConflictsNow(const QString& registerFile, const QList<Invoice>& documents)
{
    if (documents.isEmpty())
        return;
    std::string lines;
    for (const Invoice& document : documents) {
        const QByteArray text = json::dump(document.toJson());
        lines.append(text.constData(), std::size_t(text.size()));
        lines.push_back('\n');
    }
    const QString path = registerFile + registerSuffix::conflicts();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError(QStringLiteral("Nie można zapisać pliku"), path, {errno, std::generic_category()});
    const char* data = lines.data();
    std::size_t left = lines.size();
    bool failed = false;
    while (left > 0 && !failed) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        failed = written < 0;
        if (!failed) {
            data += written;
            left -= std::size_t(written);
        }
    }
    failed = failed || ::fsync(fd) != 0;
    const std::error_code error{errno, std::generic_category()};
    ::close(fd);
    if (failed)
        throw FileError(QStringLiteral("Nie można zapisać pliku"), path, error);
}

} // namespace tinctoria
