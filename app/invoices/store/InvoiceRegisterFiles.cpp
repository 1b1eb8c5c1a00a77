/*
 * Reads and writes a company's register, its settings and its conflict file, all at paths built
 * from the register's own. Reading first tries the line layout that encodeInvoiceRegister writes
 * and parses its documents in parallel slices; any other layout is parsed as one JSON text.
 * Writing takes two calls: encodeInvoiceRegister makes the text and replaceInvoiceRegisterNow puts
 * it on disk. Both directions share the layout constants, so changing one also changes which files
 * the fast path accepts. No lock is taken here, and writers of one register share a temporary
 * name, so callers must keep them apart.
 */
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
#include <exception>
#include <filesystem>
#include <future>
#include <string_view>
#include <vector>

namespace tinctoria {

namespace {

// A register of tens of thousands of documents is a few tens of megabytes; anything far beyond is not ours.
constexpr qint64 maxRegisterBytes = qint64(512) * 1024 * 1024;

// Tells a missing file from an empty one through exists, which the returned bytes alone cannot do.
// The size is checked before reading, so an oversized file is refused without being loaded;
// exactly 512 MiB still passes.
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

// A register of ten thousand documents takes longer to parse and read than a frame, and each document reads (and is
// written) alone: the work runs in slices side by side, results kept in file order. `work(first, end)` gives one
// slice's part; the first failure in file order is passed on, after every slice has ended.
template<typename Work>
auto inSlices(std::size_t count, Work work) -> std::vector<std::invoke_result_t<Work&, std::size_t, std::size_t>>
{
    using Part = std::invoke_result_t<Work&, std::size_t, std::size_t>;
    constexpr std::size_t sliceSize = 1024;
    // Rounds up: 2500 documents give (2500 + 1023) / 1024 = 3 slices, covering 0 to 1024, 1024 to
    // 2048 and 2048 to 2500. A count of 0 still gives one slice, which works on an empty range.
    const std::size_t slices = std::max<std::size_t>(1, (count + sliceSize - 1) / sliceSize);
    const auto slice = [&work, count](std::size_t first) { return work(first, std::min(count, first + sliceSize)); };
    std::vector<std::future<Part>> later;
    later.reserve(slices - 1);
    // The first slice is left for the calling thread. The slices run at the same time and share
    // work by reference, so work may only read what it captured.
    for (std::size_t n = 1; n < slices; ++n)
        later.push_back(std::async(std::launch::async, slice, n * sliceSize));
    std::vector<Part> parts;
    parts.reserve(slices);
    std::exception_ptr failure;
    try {
        parts.push_back(slice(0));
    } catch (...) {
        failure = std::current_exception();
    }
    // Every future is waited for even after a failure, because the running slices still use work
    // and the caller's data. Parts that come after a failure are dropped.
    for (auto& part : later) {
        try {
            Part done = part.get();
            if (!failure)
                parts.push_back(std::move(done));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return parts;
}

QList<Invoice> joined(std::vector<QList<Invoice>> parts, std::size_t count)
{
    QList<Invoice> documents;
    documents.reserve(qsizetype(count));
    for (QList<Invoice>& part : parts)
        documents.append(std::move(part));
    return documents;
}

QList<Invoice> invoicesOfList(const Json& list)
{
    return joined(inSlices(list.size(),
                           [&list](std::size_t first, std::size_t end) {
                               QList<Invoice> part;
                               part.reserve(qsizetype(end - first));
                               for (std::size_t i = first; i < end; ++i)
                                   part.append(Invoice::fromJson(list[i]));
                               return part;
                           }),
                  list.size());
}

// The register as encodeInvoiceRegister writes it: the header line, one document per line, then "]}". Its lines
// parse side by side. Any other layout, or a line that does not read, gives none: the whole text is then parsed as
// one document, which has the last word on whether the file is damaged.
constexpr std::string_view layoutHead = R"({"version":1,"companyId":)";
constexpr std::string_view layoutList = R"(,"invoices":[)";
constexpr std::string_view layoutTail = "\n]}";

std::optional<QList<Invoice>> readDocumentLines(const QByteArray& bytes, const QString& companyId)
{
    const auto head = QByteArrayView(layoutHead.data(), qsizetype(layoutHead.size()));
    const auto tail = QByteArrayView(layoutTail.data(), qsizetype(layoutTail.size()));
    // The tail begins with a newline, so past this check the search for the end of the header
    // finds one.
    if (!bytes.startsWith(head) || !bytes.endsWith(tail))
        return std::nullopt;
    const qsizetype headerEnd = bytes.indexOf('\n');
    const QByteArray header = bytes.left(headerEnd);
    if (!header.endsWith(QByteArrayView(layoutList.data(), qsizetype(layoutList.size()))))
        return std::nullopt;
    // The header stops right after the opening bracket of the list, so adding "]}" makes it a
    // whole object with an empty list. The company id is thus known before any document is parsed.
    const Json top = json::parseOrDiscarded(header + "]}");
    if (top.is_discarded() || !top.is_object() || !top.contains("companyId") || !top.at("companyId").is_string())
        return std::nullopt;
    // Another company's register is an error and not a question of layout: it is thrown outside
    // the try below and reaches the caller without a second parse.
    if (json::qstr(top.at("companyId").get<std::string>()) != companyId)
        throw StateError(QStringLiteral("Niezgodna lakiernia w rejestrze faktur."));

    // Every document line but the last ends with the list's comma.
    std::vector<QByteArrayView> lines;
    const qsizetype bodyEnd = bytes.size() - qsizetype(layoutTail.size());
    // Here at stands on the newline before a line. With two documents A and B the lines are "A,"
    // and "B", and B ends at bodyEnd, the newline of the tail. With no documents headerEnd equals
    // bodyEnd and the loop does not run.
    for (qsizetype at = headerEnd; at < bodyEnd;) {
        const qsizetype next = bytes.indexOf('\n', at + 1);
        const qsizetype lineEnd = next < 0 || next > bodyEnd ? bodyEnd : next;
        QByteArrayView line(bytes.constData() + at + 1, lineEnd - at - 1);
        const bool last = lineEnd == bodyEnd;
        // The last line must have no comma and every other line must have one, so equal answers
        // mean a different layout.
        if (last == line.endsWith(','))
            return std::nullopt;
        lines.push_back(last ? line : line.chopped(1));
        at = lineEnd;
    }
    // Only a FormatError leads to the full parse; any other exception goes on to the caller.
    try {
        return joined(inSlices(lines.size(),
                               [&lines](std::size_t first, std::size_t end) {
                                   QList<Invoice> part;
                                   part.reserve(qsizetype(end - first));
                                   for (std::size_t i = first; i < end; ++i)
                                       part.append(Invoice::fromJson(json::parse(lines[i].toByteArray())));
                                   return part;
                               }),
                      lines.size());
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

} // namespace

// Different ids can give the same file name, as "a.b" and "a_b" both become "a_b.json". The
// company id inside the file tells them apart on reading.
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
    if (std::optional<QList<Invoice>> documents = readDocumentLines(bytes, companyId))
        return std::move(*documents);
    const Json content = json::parse(bytes);
    json::requireMap(content, "rejestr faktur");
    if (json::requireString(content, "companyId") != companyId)
        throw StateError(QStringLiteral("Niezgodna lakiernia w rejestrze faktur."));
    // A missing or mistyped list is an error and not an empty register, so a damaged file is not
    // taken for one without documents.
    const auto found = content.find("invoices");
    if (found == content.end() || !found->is_array())
        throw FormatError(QStringLiteral("Pole \"invoices\": oczekiwano listy"));
    return invoicesOfList(*found);
}

std::string encodeInvoiceRegister(const QString& companyId, const QList<Invoice>& documents)
{
    const std::vector<std::string> parts =
        inSlices(std::size_t(documents.size()), [&documents](std::size_t first, std::size_t end) {
            std::string part;
            for (std::size_t i = first; i < end; ++i) {
                part.push_back('\n');
                json::JsonText writer(part);
                writer.value(documents[qsizetype(i)].toJson());
                // Compared with the total count and not with end, so the last document of a slice
                // still gets its comma when another slice follows.
                if (i + 1 < std::size_t(documents.size()))
                    part.push_back(',');
            }
            return part;
        });
    std::string text(layoutHead);
    // The id goes through the JSON writer because it may need escaping; the constants around it
    // are already JSON text.
    json::JsonText(text).value(json::value(companyId));
    text.append(layoutList);
    for (const std::string& part : parts)
        text.append(part);
    text.append(layoutTail);
    return text;
}

void replaceInvoiceRegisterNow(const QString& registerFile, const std::string& text)
{
    const QString next = registerFile + registerSuffix::next();
    // The new text is complete and flushed under the temporary name before the register is
    // touched, so a failure here leaves the register as it was.
    writeFileAndFlushNow(next, text);
    std::error_code error;
    // The first write of a register has nothing to back up. The backup is a copy and not a rename,
    // so the register stays in place until the rename below replaces it.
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
    // The rename changes an entry of the folder, so the folder is synced too; otherwise a power
    // loss could bring the old entry back.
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
    // Settings without the key pass: the mode is checked only where it is given.
    if (json::has(settings, "numberingMode") && mode != u"annual" && mode != u"monthly")
        throw StateError(QStringLiteral("Wybierz numerację roczną lub miesięczną."));
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    for (const char* series : {"FV", "PF", "KOR", "ZAL", "ROZ"}) {
        const std::string key = std::string("numberStart") + series;
        if (!json::has(settings, key))
            continue;
        const QString text = json::textForm(settings.at(key));
        // The pattern admits an optional sign and digits, and toLongLong then clears ok on
        // overflow. "+12" gives 12 and passes, "0" is below the range, and twenty nines match the
        // pattern but do not fit.
        bool ok = wholeNumber.match(text).hasMatch();
        const qlonglong value = ok ? text.toLongLong(&ok) : 0;
        if (!ok || value < 1 || value > 999999999)
            throw StateError(QStringLiteral("Numer początkowy musi wynosić od 1 do 999999999."));
    }
}

void writeInvoiceSettingsNow(const QString& registerFile, const Json& settings)
{
    // Refused settings throw here, before the folder or a file is touched.
    validateInvoiceSettings(settings);
    const QString path = registerFile + registerSuffix::settings();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw FileError(QStringLiteral("Nie można utworzyć folderu"), QFileInfo(path).absolutePath(),
                        std::make_error_code(std::errc::io_error));
    // The temporary suffix is added to the settings path, so this write does not collide with the
    // register's own ".tmp".
    replaceFileNow(path, json::dump(settings), registerSuffix::next());
}

void appendInvoiceConflictsNow(const QString& registerFile, const QList<Invoice>& documents)
{
    if (documents.isEmpty())
        return;
    // The lines are gathered first and appended in one call, instead of one append and flush for
    // each document.
    std::string lines;
    for (const Invoice& document : documents) {
        const QByteArray text = json::dump(document.toJson());
        lines.append(text.constData(), std::size_t(text.size()));
        lines.push_back('\n');
    }
    appendFileAndFlushNow(registerFile + registerSuffix::conflicts(), lines);
}

} // namespace tinctoria
