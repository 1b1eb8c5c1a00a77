/*
 * Keeps the invoice index of one scope in memory and mirrors it to a JSON file, next to one XML
 * file per document. load() fills m_content from a worker's result; until it has succeeded, the
 * methods that change or write the index throw. A change goes into memory first, is announced, and
 * is then written through m_guard, which also takes the XML writes. Mark changes carry an undo for
 * a failed write, while new rows stay in memory. Search texts and the newest-first order refer to
 * rows by position, so both must follow every change of the rows.
 */
#include "purchases/PurchaseInvoiceStore.h"

#include "base/JsonStreamedLists.h"
#include "base/Sha256Hex.h"
#include "purchases/PurchaseSearchText.h"
#include "sync/DurableFile.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace tinctoria {

namespace {

// Compared with QString::size(), which counts UTF-16 units: a note of 1000 units passes and one of
// 1001 is refused, and a character outside the basic plane counts as two.
constexpr qsizetype longestMarkNote = 1000;

void appendJsonKey(std::string& out, const QString& key)
{
    // dump() adds the quotes and escapes, so a number containing a quote or backslash still gives
    // a valid key.
    out += Json(json::utf8(key)).dump();
    out += ':';
}

// The index of the state, built as text: the rows are written one by one, without a document of copies.
QByteArray encodeIndexContent(const PurchaseIndexContent& content, const QString& environment, const QString& scope)
{
    std::string out;
    // A rough 400 bytes per row plus 256 for the rest, to avoid repeated growth: 1000 rows reserve
    // 400,256 bytes. A longer text still fits, as the string grows.
    out.reserve(std::size_t(content.rows.size()) * 400 + 256);
    out += "{\"environment\":";
    out += Json(json::utf8(environment)).dump();
    out += ",\"scope\":";
    out += Json(json::utf8(scope)).dump();
    out += ",\"rows\":[";
    for (qsizetype i = 0; i < content.rows.size(); ++i) {
        if (i > 0)
            out += ',';
        out += content.rows.valueAt(i).toJson().dump();
    }
    // Marks, revisions and conflicts of numbers that are no longer rows are left out.
    out += "],\"organizations\":{";
    bool first = true;
    for (const QString& number : content.rows.keys()) {
        const auto mark = content.marks.constFind(number);
        if (mark == content.marks.constEnd())
            continue;
        // The comma depends on what has been written, not on the row's position, since rows
        // without a mark are skipped. With rows A, B and C and marks on B and C, B gets no comma
        // before it and C gets one.
        if (!std::exchange(first, false))
            out += ',';
        appendJsonKey(out, number);
        out += mark->toJson().dump();
    }
    out += "},\"revisions\":{";
    first = true;
    for (const QString& number : content.rows.keys()) {
        const auto revision = content.revisions.constFind(number);
        if (revision == content.revisions.constEnd())
            continue;
        if (!std::exchange(first, false))
            out += ',';
        appendJsonKey(out, number);
        out += std::to_string(*revision);
    }
    out += "},\"pending\":[";
    first = true;
    // Walks the pending list itself rather than the rows, so the waiting numbers keep their own
    // order in the file.
    for (const QString& number : content.pending) {
        if (!content.rows.contains(number))
            continue;
        if (!std::exchange(first, false))
            out += ',';
        out += Json(json::utf8(number)).dump();
    }
    out += "],\"conflicts\":{";
    first = true;
    for (const QString& number : content.rows.keys()) {
        const auto conflict = content.conflicts.constFind(number);
        if (conflict == content.conflicts.constEnd())
            continue;
        if (!std::exchange(first, false))
            out += ',';
        appendJsonKey(out, number);
        out += conflict->toJson().dump();
    }
    out += "}}";
    return QByteArray::fromStdString(out);
}

bool isIntegerValue(const Json& value) { return value.is_number_integer(); }

} // namespace

// Keeps searchTexts parallel to rows. The number, the search text and the old position are all
// taken before the row is moved in, because afterwards a new number could not be told from a known
// one. With A and B stored, C has position -1 and its text is appended at 2; putting A again
// replaces the text at 0.
void PurchaseIndexContent::put(PurchaseInvoiceMeta row)
{
    const QString number = row.ksefNumber();
    QString searched = purchaseSearchText(row);
    const qsizetype position = rows.indexOf(number);
    rows.insert(number, std::move(row));
    if (position < 0)
        searchTexts.append(std::move(searched));
    else
        searchTexts[position] = std::move(searched);
}

// Builds a separate content object and returns it only when the whole file has been accepted, so a
// throw leaves the caller's state untouched. Rows come first, because marks, revisions, pending
// numbers and conflicts are kept only for numbers that have a row.
std::optional<PurchaseIndexContent> readPurchaseIndexNow(const QString& path, const QString& scopeKey)
{
    const std::optional<QByteArray> bytes = PurchaseFileGuard::readFileNow(
        path, maxPurchaseIndexBytes, QStringLiteral("Lokalna lista faktur jest zbyt duża."));
    if (!bytes)
        return std::nullopt;
    // The rows are taken one at a time as they are read: a list of thousands is never built as one tree.
    PurchaseIndexContent content;
    bool rowsSeen = false;
    // A bad row is remembered here instead of ending the parse. The scope is checked after
    // parsing, so a file of another account is reported as such even when its rows are also
    // malformed.
    std::exception_ptr rowFailure;
    json::StreamedLists lists;
    lists.streamed = [&rowsSeen](std::string_view key) {
        if (key != "rows")
            return false;
        rowsSeen = true;
        return true;
    };
    // When the list starts over, the rows gathered so far and their failure are dropped; otherwise
    // the result would mix two readings.
    lists.restarted = [&content, &rowFailure](std::string_view) {
        content = PurchaseIndexContent();
        rowFailure = nullptr;
    };
    lists.element = [&content, &rowFailure](std::string_view, qsizetype, Json row) {
        // The first failure is the one reported; later rows are not even converted.
        if (rowFailure)
            return;
        try {
            if (!row.is_object())
                throw FormatError(QStringLiteral("Lokalna lista faktur zawiera wiersz, który nie jest obiektem."));
            content.put(PurchaseInvoiceMeta::fromJson(std::move(row)));
        } catch (...) {
            rowFailure = std::current_exception();
        }
    };
    const std::optional<Json> parsed = json::parseWithStreamedLists(*bytes, lists);
    if (!parsed)
        throw FormatError(QStringLiteral("Lokalna lista faktur nie jest poprawnym plikiem JSON."));
    const Json& index = *parsed;
    const Json scope = json::valueOrNull(index, "scope");
    const Json environment = json::valueOrNull(index, "environment");
    // A missing scope or environment is read as null, fails the string test and is refused like a
    // foreign one.
    if (!scope.is_string() || json::qstr(scope.get<std::string>()) != scopeKey || !environment.is_string()
        || environment.get<std::string>() != "PROD")
        throw StateError(QStringLiteral("Lokalna lista należy do innego konta lub środowiska."));
    // Rows must have been handed over one by one. A "rows" value still found in the parsed tree
    // was not, and is refused just like a missing one.
    if (!rowsSeen || index.contains("rows"))
        throw FormatError(QStringLiteral("Lokalna lista faktur nie zawiera wierszy."));
    if (rowFailure)
        std::rethrow_exception(rowFailure);
    if (const auto it = index.find("organizations"); it != index.end() && it->is_object()) {
        for (const auto& [number, mark] : it->items()) {
            const QString key = json::qstr(number);
            // A mark that is not an object is skipped without failing the read, so that document
            // simply has no stored mark.
            if (content.rows.contains(key) && mark.is_object())
                content.marks.insert(key, PurchaseInvoiceMark::fromJson(mark));
        }
    }
    // The iterator is kept outside the condition because the pending step below also depends on
    // whether revisions were present.
    const auto revisions = index.find("revisions");
    if (revisions != index.end() && revisions->is_object()) {
        for (const auto& [number, revision] : revisions->items()) {
            const QString key = json::qstr(number);
            // Only JSON integers count: 3 is kept, while 3.0 or "3" is skipped and leaves the
            // number without a revision.
            if (content.rows.contains(key) && isIntegerValue(revision))
                content.revisions.insert(key, revision.get<qint64>());
        }
    }
    // Three cases: an array is taken as it stands; without one, missing or null revisions make
    // every marked row pending; without one but with revisions present, nothing is pending. In the
    // second case, with rows A and B and a mark only on A, just A is waiting.
    if (const auto it = index.find("pending"); it != index.end() && it->is_array()) {
        for (const Json& number : *it) {
            if (number.is_string() && content.rows.contains(json::qstr(number.get<std::string>())))
                content.pending.append(json::qstr(number.get<std::string>()));
        }
    } else if (revisions == index.end() || revisions->is_null()) {
        // Files written before revisions existed have every mark waiting to be sent.
        for (const QString& number : content.rows.keys()) {
            if (content.marks.contains(number))
                content.pending.append(number);
        }
    }
    if (const auto it = index.find("conflicts"); it != index.end() && it->is_object()) {
        for (const auto& [number, record] : it->items()) {
            const QString key = json::qstr(number);
            if (!content.rows.contains(key) || !record.is_object())
                continue;
            const Json organization = json::valueOrNull(record, "organization");
            const Json revision = json::valueOrNull(record, "revision");
            // Stricter than for marks: a conflict object lacking its mark or revision fails the
            // whole read, so the conflict is not silently lost at the next save. A record that is
            // not an object was already skipped above.
            if (!organization.is_object() || !revision.is_number())
                throw FormatError(QStringLiteral("Lokalna lista faktur zawiera uszkodzony konflikt oznaczeń."));
            content.conflicts.insert(key,
                                     {PurchaseInvoiceMark::fromJson(organization), qint64(revision.get<double>())});
        }
    }
    return content;
}

// The parameters are moved from, so the body checks the member and not the argument. m_guard takes
// m_folder, which therefore has to stay declared before it.
PurchaseInvoiceStore::PurchaseInvoiceStore(QString folder, QString companyId, QString nip, QString environment,
                                           QObject* parent)
    : StoreBase(parent)
    , m_environment(std::move(environment))
    , m_folder(std::move(folder))
    , m_companyId(std::move(companyId))
    , m_nip(std::move(nip))
    , m_guard(m_folder, QStringLiteral("index.json.lock"))
{
    if (m_environment != u"TEST" && m_environment != u"PROD")
        throw std::invalid_argument("Nieprawidłowe środowisko.");
}

QString PurchaseInvoiceStore::scopeKey() const
{
    // The separators keep neighbouring values apart: "ab" and "c" give "ab|c", while "a" and "bc"
    // give "a|bc". The result is stored in the index and compared on reading, so changing this
    // composition makes existing index files unreadable to the store.
    return sha256Hex(m_environment + QLatin1Char('|') + m_companyId + QLatin1Char('|') + m_nip);
}

QString PurchaseInvoiceStore::xmlFile(const QString& ksefNumber) const
{
    // Hashing gives a fixed-length name of hex digits, so no character of the number reaches the
    // path. The number cannot be recovered from the file name; the index holds it.
    return m_folder + QLatin1Char('/') + sha256Hex(ksefNumber) + QStringLiteral(".xml");
}

QCoro::Task<void> PurchaseInvoiceStore::load()
{
    // Path and scope are computed here and captured by value, so the reading function does not
    // touch the store.
    return m_loader.load(
        this, [path = indexFile(), scope = scopeKey()] { return readPurchaseIndexNow(path, scope); },
        [this](std::optional<PurchaseIndexContent> content) {
            // No content means there is no index file yet. That is not a failure: the content
            // stays as it is and the change is still announced.
            if (content)
                m_content = std::move(*content);
            m_newestFirstValid = false;
            notify();
        });
}

// Guards the file as well as the caller: saving before a good load would replace the stored index
// with a nearly empty one.
void PurchaseInvoiceStore::requireLoaded() const
{
    if (!m_loader.isLoaded())
        throw StateError(QStringLiteral("Lokalna lista faktur nie została wczytana. Odśwież ekran zakupów."));
}

QByteArray PurchaseInvoiceStore::encodeIndex() const
{
    return encodeIndexContent(m_content, m_environment, scopeKey());
}

QCoro::Task<void> PurchaseInvoiceStore::save()
{
    requireLoaded();
    QPointer<PurchaseInvoiceStore> self(this);
    const QString path = indexFile();
    // The state is taken when the write's turn comes, so a write queued behind another writes the latest state.
    QCoro::Task<void> writing = m_guard.run([self, path]() -> QCoro::Task<void> {
        // The store may have been destroyed while this write waited for its turn; nothing is
        // written then.
        if (!self)
            co_return;
        // The worker encodes copies, so the store may go on changing meanwhile. A change made
        // after this point is not in this write and needs a save of its own.
        QFuture<QByteArray> encoding =
            runOnWorker([content = self->m_content, environment = self->m_environment, scope = self->scopeKey()] {
                return encodeIndexContent(content, environment, scope);
            });
        const QByteArray text = co_await encoding;
        QCoro::Task<void> replacing = PurchaseFileGuard::replaceFile(path, text);
        co_await std::move(replacing);
    });
    co_await std::move(writing);
}

// Saves once for the whole batch, even an empty one. If a number occurs twice in the list, the
// later row wins.
QCoro::Task<void> PurchaseInvoiceStore::putRows(QList<PurchaseInvoiceMeta> rows)
{
    requireLoaded();
    for (PurchaseInvoiceMeta& row : rows)
        m_content.put(std::move(row));
    // Has to precede notify(): a listener may ask for newestFirst() at once and would otherwise
    // get positions that miss the new rows.
    m_newestFirstValid = false;
    notify();
    QCoro::Task<void> saving = save();
    co_await std::move(saving);
}

namespace {

// Blocks on disk and parsing, so the callers run it on a worker. A missing file gives none, while
// one that is too large or does not parse throws.
std::optional<std::pair<QByteArray, FaXmlInvoice>> readXmlDocumentNow(const QString& path, const QString& nip)
{
    std::optional<QByteArray> bytes =
        PurchaseFileGuard::readFileNow(path, maxFaXmlBytes, QStringLiteral("Zbyt duży XML."));
    if (!bytes)
        return std::nullopt;
    FaXmlInvoice invoice = FaXmlInvoice::parseBytes(*bytes, nip);
    // The bytes are moved out only now because the parser needed them above.
    return std::pair{std::move(*bytes), std::move(invoice)};
}

} // namespace

QCoro::Task<std::optional<std::pair<QByteArray, FaXmlInvoice>>>
PurchaseInvoiceStore::readXmlDocument(QString ksefNumber) const
{
    // Needs no loaded index: the path follows from the folder and the number alone. Both captures
    // are values, so the worker is independent of the store.
    QFuture<std::optional<std::pair<QByteArray, FaXmlInvoice>>> reading =
        runOnWorker([path = xmlFile(ksefNumber), nip = m_nip] { return readXmlDocumentNow(path, nip); });
    co_return co_await reading;
}

QCoro::Task<QList<PurchaseXmlRead>> PurchaseInvoiceStore::readXmlDocuments(QList<QString> ksefNumbers) const
{
    QList<std::pair<QString, QString>> files;
    files.reserve(ksefNumbers.size());
    // The paths are worked out before the worker starts, which leaves it nothing to ask of the
    // store.
    for (const QString& number : std::as_const(ksefNumbers))
        files.append({number, xmlFile(number)});
    QFuture<QList<PurchaseXmlRead>> reading = runOnWorker([files = std::move(files), nip = m_nip] {
        QList<PurchaseXmlRead> found;
        found.reserve(files.size());
        for (const auto& [number, path] : files) {
            // Each requested number gets one answer at the same position. An invoice means it was
            // read, no invoice with failed unset means no file is saved, and failed means the read
            // or the parse threw.
            PurchaseXmlRead read{number, std::nullopt, false};
            try {
                if (std::optional<std::pair<QByteArray, FaXmlInvoice>> document = readXmlDocumentNow(path, nip))
                    read.invoice = std::move(document->second);
            } catch (...) {
                // Caught per file, so that one damaged document does not end the loop for the
                // rest.
                read.failed = true;
            }
            found.append(std::move(read));
        }
        return found;
    });
    co_return co_await reading;
}

QCoro::Task<std::optional<QByteArray>> PurchaseInvoiceStore::readXml(QString ksefNumber) const
{
    // Goes through the full parse although only the bytes are returned, so a saved file that is
    // not a valid invoice throws here too.
    QCoro::Task<std::optional<std::pair<QByteArray, FaXmlInvoice>>> reading = readXmlDocument(std::move(ksefNumber));
    std::optional<std::pair<QByteArray, FaXmlInvoice>> document = co_await std::move(reading);
    if (!document)
        co_return std::nullopt;
    co_return std::move(document->first);
}

QCoro::Task<FaXmlInvoice> PurchaseInvoiceStore::writeXml(QString ksefNumber, QByteArray bytes)
{
    QFuture<FaXmlInvoice> checking = runOnWorker([bytes, nip = m_nip] { return FaXmlInvoice::parseBytes(bytes, nip); });
    // If parsing throws, the coroutine ends here and a file saved earlier under this number stays
    // as it was.
    FaXmlInvoice invoice = co_await checking;
    const QString path = xmlFile(ksefNumber);
    // Shares the guard with the index writes. The index itself is not touched, and neither a
    // loaded index nor a row for the number is required.
    QCoro::Task<void> writing = m_guard.run([path, bytes]() -> QCoro::Task<void> {
        QCoro::Task<void> replacing = PurchaseFileGuard::replaceFile(path, bytes);
        co_await std::move(replacing);
    });
    co_await std::move(writing);
    co_return invoice;
}

QString PurchaseInvoiceStore::searchText(const QString& ksefNumber) const
{
    const qsizetype position = m_content.rows.indexOf(ksefNumber);
    return position < 0 ? QString() : m_content.searchTexts.at(position);
}

const QList<qsizetype>& PurchaseInvoiceStore::newestFirst() const
{
    // The order is computed on first use after a change. The sort is stable and starts from
    // ascending positions, so equal dates keep their stored order: dates 2024-01-05, 2024-03-01
    // and 2024-01-05 give 1, 0, 2. The returned reference is to this cache, whose contents change
    // when it is rebuilt.
    if (!m_newestFirstValid) {
        m_newestFirst.resize(m_content.rows.size());
        std::iota(m_newestFirst.begin(), m_newestFirst.end(), qsizetype(0));
        const KeyedList<PurchaseInvoiceMeta>& rows = m_content.rows;
        std::stable_sort(m_newestFirst.begin(), m_newestFirst.end(), [&rows](qsizetype a, qsizetype b) {
            return rows.valueAt(a).issueDate() > rows.valueAt(b).issueDate();
        });
        m_newestFirstValid = true;
    }
    return m_newestFirst;
}

PurchaseInvoiceMark PurchaseInvoiceStore::markOf(const QString& ksefNumber) const
{
    // An absent number gives a default-constructed mark, which looks the same as a stored default
    // one; hasMark() tells them apart.
    return m_content.marks.value(ksefNumber);
}

// The caller changes memory first and then calls this. The undo receives the store as a parameter
// and should capture only values, because the store may be gone when the save fails; it is then
// skipped, but the exception still passes on.
QCoro::Task<void> PurchaseInvoiceStore::saveOrUndo(std::function<void(PurchaseInvoiceStore&)> undo)
{
    notify();
    QPointer<PurchaseInvoiceStore> self(this);
    try {
        QCoro::Task<void> saving = save();
        co_await std::move(saving);
    } catch (...) {
        if (self) {
            undo(*self);
            self->notify();
        }
        throw;
    }
}

void PurchaseInvoiceStore::putMarkBack(const QString& ksefNumber, const std::optional<PurchaseInvoiceMark>& mark,
                                       bool waiting)
{
    if (mark)
        m_content.marks.insert(ksefNumber, *mark);
    else
        m_content.marks.remove(ksefNumber);
    // removeAll also clears repeats, which a read index may contain; the check before the append
    // keeps this method from adding one.
    if (!waiting)
        m_content.pending.removeAll(ksefNumber);
    else if (!m_content.pending.contains(ksefNumber))
        m_content.pending.append(ksefNumber);
}

QCoro::Task<void> PurchaseInvoiceStore::setMark(QString ksefNumber, PurchaseInvoiceMark mark)
{
    requireLoaded();
    if (!m_content.rows.contains(ksefNumber))
        throw StateError(QStringLiteral("Nie znaleziono faktury."));
    if (mark.note.size() > longestMarkNote)
        throw StateError(QStringLiteral("Notatka może mieć do 1000 znaków."));
    const auto stored = m_content.marks.constFind(ksefNumber);
    // Only a stored mark can count as equal. Setting the default mark on a document without one is
    // therefore still written, and the document then counts as marked.
    if (stored != m_content.marks.constEnd() && *stored == mark)
        co_return;
    // Copied before the insert below, which may invalidate the iterator. None is kept apart from a
    // default mark so that the undo can remove the entry again.
    const std::optional<PurchaseInvoiceMark> previous =
        stored == m_content.marks.constEnd() ? std::nullopt : std::optional<PurchaseInvoiceMark>(*stored);
    // A number already waiting keeps its place in the list. If the save then fails, it goes on
    // waiting with its previous mark, since that earlier edit has still not been sent.
    const bool wasPending = m_content.pending.contains(ksefNumber);
    m_content.marks.insert(ksefNumber, mark);
    if (!wasPending)
        m_content.pending.append(ksefNumber);
    QCoro::Task<void> saving = saveOrUndo([ksefNumber, previous, wasPending](PurchaseInvoiceStore& store) {
        store.putMarkBack(ksefNumber, previous, wasPending);
    });
    co_await std::move(saving);
}

QCoro::Task<void> PurchaseInvoiceStore::resolveConflict(QString ksefNumber, bool useServer)
{
    requireLoaded();
    const auto found = m_content.conflicts.constFind(ksefNumber);
    if (found == m_content.conflicts.constEnd())
        co_return;
    // A copy, because removing the conflict below invalidates the iterator, and both the new
    // revision and the undo need the record.
    const PurchaseInvoiceMarkRecord conflict = *found;
    const std::optional<PurchaseInvoiceMark> previousMark =
        m_content.marks.contains(ksefNumber) ? std::optional(m_content.marks.value(ksefNumber)) : std::nullopt;
    const std::optional<qint64> previousRevision =
        m_content.revisions.contains(ksefNumber) ? std::optional(m_content.revisions.value(ksefNumber)) : std::nullopt;
    const bool wasPending = m_content.pending.contains(ksefNumber);
    if (useServer) {
        m_content.marks.insert(ksefNumber, conflict.mark);
        m_content.pending.removeAll(ksefNumber);
    }
    // The server's revision is taken whichever side wins. With revision 3 here and 5 in the
    // conflict, both choices end at 5; only useServer also replaces the mark and clears the
    // waiting state.
    m_content.revisions.insert(ksefNumber, conflict.revision);
    m_content.conflicts.remove(ksefNumber);
    QCoro::Task<void> saving =
        saveOrUndo([ksefNumber, previousMark, previousRevision, wasPending, conflict](PurchaseInvoiceStore& store) {
            store.putMarkBack(ksefNumber, previousMark, wasPending);
            PurchaseIndexContent& content = store.m_content;
            // A number that had no revision loses the entry again instead of getting 0, which
            // would be saved as a real revision.
            if (previousRevision)
                content.revisions.insert(ksefNumber, *previousRevision);
            else
                content.revisions.remove(ksefNumber);
            content.conflicts.insert(ksefNumber, conflict);
        });
    co_await std::move(saving);
}

} // namespace tinctoria
