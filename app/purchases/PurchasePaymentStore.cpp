/*
 * Keeps the payment history in memory and in one JSON file: committed entries, one pending entry
 * per document at most, and the bases taken from the XML. load has to finish before a change is
 * accepted. addPending saves a new entry as pending, then commitPending checks it against the
 * committed ones and moves it over with a second save. Changes are made in memory first, and
 * saveOrUndo takes them back when writing fails. Balances are computed on request and cached until
 * changedNow drops them. Coroutines hold the store through a QPointer and test it after waiting,
 * as it may be destroyed meanwhile.
 */
#include "purchases/PurchasePaymentStore.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "sync/DurableFile.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace tinctoria {

namespace {

// The result refers into file, so file has to outlive its use.
const Json& requireObjectMember(const Json& file, std::string_view key)
{
    const auto it = file.find(key);
    if (it == file.end() || !it->is_object())
        throw FormatError(QStringLiteral("Historia płatności ma nieprawidłowy układ."));
    return *it;
}

// Writes the layout readPurchasePaymentsNow expects: an array of rows per document under "events",
// a single row under "pending", a basis under "documents". A key changed here has to change there
// too.
Json encodePayments(const PurchasePaymentContent& content, const QString& scope)
{
    Json events = Json::object();
    for (qsizetype i = 0; i < content.events.size(); ++i) {
        Json rows = Json::array();
        for (const PurchasePaymentEntry& entry : content.events.valueAt(i))
            rows.push_back(entry.toEventRow());
        events[json::utf8(content.events.keys().at(i))] = std::move(rows);
    }
    Json pending = Json::object();
    for (qsizetype i = 0; i < content.pending.size(); ++i)
        pending[json::utf8(content.pending.keys().at(i))] = content.pending.valueAt(i).toEventRow();
    Json documents = Json::object();
    for (qsizetype i = 0; i < content.bases.size(); ++i)
        documents[json::utf8(content.bases.keys().at(i))] = content.bases.valueAt(i).toJson();
    json::MapBuilder file(4);
    file.add("scope", json::value(scope));
    file.add("events", std::move(events));
    file.add("pending", std::move(pending));
    file.add("documents", std::move(documents));
    return file.take();
}

// Includes the due date, which PurchasePaymentBalance::compute does not compare.
bool sameBasisText(const PurchasePaymentBasis& a, const PurchasePaymentBasis& b)
{
    return json::dump(a.toJson()) == json::dump(b.toJson());
}

} // namespace

std::optional<PurchasePaymentContent> readPurchasePaymentsNow(const QString& path, const QString& scopeKey)
{
    const std::optional<QByteArray> bytes = PurchaseFileGuard::readFileNow(
        path, maxPurchasePaymentsBytes, QStringLiteral("Historia płatności jest zbyt duża."));
    if (!bytes)
        return std::nullopt;
    const Json file = json::parse(*bytes);
    json::requireMap(file, "payments.json");
    const Json scope = json::valueOrNull(file, "scope");
    // Tested before the entries are read, so a file of another scope fails with this message and
    // not with a complaint about its content.
    if (!scope.is_string() || json::qstr(scope.get<std::string>()) != scopeKey)
        throw StateError(QStringLiteral("Historia płatności należy do innej lakierni."));
    // Filled locally and returned only when complete: one invalid row throws and none of the file
    // is taken over.
    PurchasePaymentContent content;
    for (const auto& [key, rows] : requireObjectMember(file, "events").items()) {
        if (!rows.is_array())
            throw FormatError(QStringLiteral("Historia płatności ma nieprawidłowy układ."));
        QList<PurchasePaymentEntry> entries;
        for (const Json& row : rows)
            entries.append(PurchasePaymentEntry::fromEventRow(row));
        content.events.insert(json::qstr(key), std::move(entries));
    }
    for (const auto& [key, row] : requireObjectMember(file, "pending").items())
        content.pending.insert(json::qstr(key), PurchasePaymentEntry::fromEventRow(row));
    for (const auto& [key, basis] : requireObjectMember(file, "documents").items())
        content.bases.insert(json::qstr(key), PurchasePaymentBasis::fromJson(basis));
    return content;
}

// The guard gets m_folder because the parameter has already been moved from; this needs m_folder
// to be declared before m_guard.
PurchasePaymentStore::PurchasePaymentStore(QString folder, QString companyId, QString nip, QObject* parent)
    : StoreBase(parent)
    , m_folder(std::move(folder))
    , m_companyId(std::move(companyId))
    , m_nip(std::move(nip))
    , m_guard(m_folder, QStringLiteral("payments.json.lock"))
{
}

// A SHA-256 in hex over the prefix, environment, company id and NIP. Changing one of them, or the
// way they are joined, makes existing files fail the scope check on reading.
QString PurchasePaymentStore::scopeKey() const
{
    const QString text =
        QStringLiteral("PAYMENTS|") + environment() + QLatin1Char('|') + m_companyId + QLatin1Char('|') + m_nip;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<void> PurchasePaymentStore::load()
{
    // Path and scope are copied into the reading lambda, so the read itself does not touch the
    // store; the second lambda takes the result over.
    return m_loader.load(
        this, [path = file(), scope = scopeKey()] { return readPurchasePaymentsNow(path, scope); },
        [this](std::optional<PurchasePaymentContent> content) {
            // Without a file content the store keeps what it has, and that still counts as a
            // change to announce.
            if (content)
                m_content = std::move(*content);
            changedNow();
        });
}

// save writes the whole content, so a change made before loading would replace the stored history
// with an almost empty one.
void PurchasePaymentStore::requireLoaded() const
{
    if (!m_loader.isLoaded())
        throw StateError(QStringLiteral("Historia płatności nie została wczytana. Odśwież ekran zakupów."));
}

// Without a key, every cached balance goes. The cache is cleared before notify, so a listener that
// asks for a balance gets a fresh one.
void PurchasePaymentStore::changedNow(const std::optional<QString>& documentKey)
{
    if (documentKey)
        m_balances.remove(*documentKey);
    else
        m_balances.clear();
    notify();
}

QCoro::Task<void> PurchasePaymentStore::save()
{
    requireLoaded();
    QPointer<PurchasePaymentStore> self(this);
    const QString path = file();
    QCoro::Task<void> writing = m_guard.run([self, path]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Encoded when the guarded task runs, not when save is called, so the file gets the
        // changes made in memory up to that moment.
        const QByteArray text = json::dump(encodePayments(self->m_content, self->scopeKey()));
        QCoro::Task<void> replacing = PurchaseFileGuard::replaceFile(path, text);
        co_await std::move(replacing);
    });
    co_await std::move(writing);
}

QCoro::Task<void> PurchasePaymentStore::setBasis(QString documentKey, PurchasePaymentBasis basis)
{
    requireLoaded();
    // Once a document has committed entries, the basis of the first one is fixed; even another due
    // date is refused here.
    if (const QList<PurchasePaymentEntry>* committed = m_content.events.find(documentKey);
        committed && !committed->isEmpty() && !(committed->first().basis() == basis))
        throw StateError(QStringLiteral("XML różni się od zapisanej podstawy rozliczenia."));
    const PurchasePaymentBasis* stored = m_content.bases.find(documentKey);
    // An unchanged basis causes neither a write nor a notification.
    if (stored && *stored == basis)
        co_return;
    // Copied before the insert, since stored points into the container that is about to change.
    const std::optional<PurchasePaymentBasis> previous =
        stored ? std::optional<PurchasePaymentBasis>(*stored) : std::nullopt;
    m_content.bases.insert(documentKey, std::move(basis));
    changedNow(documentKey);
    QCoro::Task<void> saving = saveOrUndo(documentKey, [previous, documentKey](PurchasePaymentContent& content) {
        if (previous)
            content.bases.insert(documentKey, *previous);
        else
            content.bases.remove(documentKey);
    });
    co_await std::move(saving);
}

// Expects the change to be in m_content already. undo must restore exactly the state before it;
// the exception goes on to the caller even when the store is gone.
QCoro::Task<void> PurchasePaymentStore::saveOrUndo(QString documentKey,
                                                   std::function<void(PurchasePaymentContent&)> undo)
{
    QPointer<PurchasePaymentStore> self(this);
    try {
        QCoro::Task<void> saving = save();
        co_await std::move(saving);
    } catch (...) {
        // Memory keeps what the file keeps.
        if (self) {
            undo(self->m_content);
            self->changedNow(documentKey);
        }
        throw;
    }
}

// Returned by value, so commitPending can hold it as the state to go back to while m_content
// changes.
QList<PurchasePaymentEntry> PurchasePaymentStore::committedEntries(const QString& documentKey) const
{
    const QList<PurchasePaymentEntry>* committed = m_content.events.find(documentKey);
    return committed ? *committed : QList<PurchasePaymentEntry>();
}

// The basis the history was settled against comes first, then the one stored from the XML, and
// last the row's metadata, which brings no due date. Values that init refuses with a StateError
// give no basis at all.
std::optional<PurchasePaymentBasis> PurchasePaymentStore::basisOf(const PurchaseInvoiceMeta& row) const
{
    const QString& key = row.ksefNumber();
    if (const QList<PurchasePaymentEntry>* committed = m_content.events.find(key); committed && !committed->isEmpty())
        return committed->first().basis();
    if (const PurchasePaymentBasis* stored = m_content.bases.find(key))
        return *stored;
    try {
        return PurchasePaymentBasis::init(row.grossAmount(), row.currency(), std::nullopt);
    } catch (const StateError&) {
        return std::nullopt;
    }
}

std::shared_ptr<const PurchasePaymentBalance> PurchasePaymentStore::balanceOf(const PurchaseInvoiceMeta& row) const
{
    const auto cached = m_balances.constFind(row.ksefNumber());
    // The basis may come from the row itself, so a cached balance holds only for the same amount
    // and currency; changes in the store are handled by changedNow.
    if (cached != m_balances.constEnd() && cached->grossAmount == row.grossAmount()
        && cached->currency == row.currency())
        return cached->balance;
    std::shared_ptr<const PurchasePaymentBalance> balance;
    if (const std::optional<PurchasePaymentBasis> basis = basisOf(row)) {
        try {
            balance = std::make_shared<const PurchasePaymentBalance>(
                PurchasePaymentBalance::compute(*basis, committedEntries(row.ksefNumber())));
        } catch (const StateError&) {
            balance.reset();
        }
    }
    // A null balance is cached as well, so a history that cannot be computed is not tried again on
    // each call.
    m_balances.insert(row.ksefNumber(), {row.grossAmount(), row.currency(), balance});
    return balance;
}

QCoro::Task<void> PurchasePaymentStore::addPending(QString documentKey, PurchasePaymentEntry entry, CanWrite canWrite)
{
    requireLoaded();
    if (!canWrite || !canWrite())
        throw StateError(QStringLiteral("Brak dostępu."));
    // The map has room for one pending entry per document, and a second would overwrite one not
    // yet confirmed.
    if (m_content.pending.contains(documentKey))
        throw StateError(QStringLiteral("Najpierw potwierdź poprzedni oczekujący zapis."));
    // Texts in "yyyy-MM-dd" form sort like the dates they name, so a plain comparison is enough;
    // today is still allowed.
    if (entry.paidOn() > isoDateString(Clock::nowLocal()))
        throw StateError(QStringLiteral("Data płatności nie może być przyszła."));
    // Saved as pending before the commit: if the work stops between the two saves, the entry is in
    // the file and a later commitPending can finish it.
    m_content.pending.insert(documentKey, std::move(entry));
    changedNow(documentKey);
    QPointer<PurchasePaymentStore> self(this);
    QCoro::Task<void> saving = saveOrUndo(
        documentKey, [documentKey](PurchasePaymentContent& content) { content.pending.remove(documentKey); });
    co_await std::move(saving);
    if (!self)
        co_return;
    // The permission callback is handed on because commitPending asks it again after the wait.
    QCoro::Task<void> committing = commitPending({documentKey}, std::move(canWrite));
    co_await std::move(committing);
}

// Refusals are thrown as PurchasePaymentError, which commitPending treats as final and answers by
// dropping the entry.
void PurchasePaymentStore::validatePending(const QString& documentKey, const PurchasePaymentEntry& entry,
                                           const QList<PurchasePaymentEntry>& committed) const
{
    const PurchasePaymentBasis* stored = m_content.bases.find(documentKey);
    if (!stored || !sameBasisText(*stored, entry.basis()))
        throw PurchasePaymentError(QStringLiteral("Brak zgodnej podstawy rozliczenia z XML."));
    for (const PurchasePaymentEntry& known : committed) {
        // An id already committed with the same payload is a harmless repeat. Returning here also
        // keeps the entry from being refused below as similar to itself.
        if (known.id() != entry.id())
            continue;
        if (known.payloadText() != entry.payloadText())
            throw PurchasePaymentError(QStringLiteral("Sprzeczne dane wpisu płatności."));
        return;
    }
    QSet<QString> withdrawn;
    for (const PurchasePaymentEntry& known : committed) {
        if (known.reverses())
            withdrawn.insert(*known.reverses());
    }
    // The target must be committed, must not be a reversal itself and must not be withdrawn yet.
    // create guarantees that a reversal names one.
    if (entry.isReversal()) {
        const auto target =
            std::find_if(committed.begin(), committed.end(),
                         [&entry](const PurchasePaymentEntry& known) { return known.id() == *entry.reverses(); });
        if (target == committed.end() || target->isReversal() || withdrawn.contains(target->id()))
            throw PurchasePaymentError(QStringLiteral("Nie można ponownie wycofać tego wpisu."));
    } else if (!entry.allowDuplicate()) {
        for (const PurchasePaymentEntry& known : committed) {
            // Reference and note are not compared, so two payments that differ only there count as
            // similar. Withdrawn entries are ignored, which lets a reversed payment be entered
            // again.
            if (!withdrawn.contains(known.id()) && known.kind() == entry.kind() && known.amount() == entry.amount()
                && known.paidOn() == entry.paidOn() && known.method() == entry.method())
                throw PurchasePaymentError(QStringLiteral("Podobny wpis już istnieje."));
        }
    }
    // The balance is tried on a copy with the new entry in it, so the limit is judged by the
    // result.
    QList<PurchasePaymentEntry> history = committed;
    history.append(entry);
    const PurchasePaymentBalance balance = PurchasePaymentBalance::compute(*stored, history);
    const int gross = stored->grossMinorUnits().sign();
    const int left = balance.remaining().sign();
    // Gross 100.00 with 80.00 settled and a new payment of 30.00 leaves -1000, which is over.
    // Gross -80.00 with a refund of 90.00 leaves +1000, over on the other side.
    const bool over = (gross > 0 && left < 0) || (gross <= 0 && left > 0);
    if (over && !entry.isReversal() && !entry.allowOverpayment())
        throw PurchasePaymentError(QStringLiteral("Wpis przekroczy kwotę dokumentu."));
}

QCoro::Task<void> PurchasePaymentStore::commitPending(QList<QString> documentKeys, CanWrite canWrite)
{
    requireLoaded();
    // One run at a time: the saves below suspend, and a second run could start from the same
    // committed list and overwrite the first one's result.
    if (m_committing)
        throw StateError(QStringLiteral("Synchronizacja płatności trwa. Ponów po jej zakończeniu."));
    m_committing = true;
    QPointer<PurchasePaymentStore> self(this);
    // Runs on every way out, exceptions included; otherwise one failed commit would block all
    // later ones.
    const auto clearCommitting = qScopeGuard([self] {
        if (self)
            self->m_committing = false;
    });
    for (const QString& key : std::as_const(documentKeys)) {
        if (!self)
            co_return;
        // Asked anew for each document, as the permission may have changed while the previous one
        // was being saved.
        if (!canWrite || !canWrite())
            throw StateError(QStringLiteral("Brak dostępu."));
        const PurchasePaymentEntry* pending = self->m_content.pending.find(key);
        if (!pending)
            continue;
        // Copied, because pending points into the map from which the entry is removed below.
        const PurchasePaymentEntry entry = *pending;
        const QList<PurchasePaymentEntry> committed = self->committedEntries(key);
        std::optional<PurchasePaymentError> rejection;
        try {
            self->validatePending(key, entry, committed);
        } catch (const PurchasePaymentError& error) {
            // Carried out of the handler because co_await is not allowed inside a catch block.
            // Exceptions of another type pass through and leave the entry pending.
            rejection = error;
        }
        if (rejection) {
            // A rejection is final: the entry leaves the file.
            self->m_content.pending.remove(key);
            self->changedNow(key);
            QCoro::Task<void> saving = self->save();
            co_await std::move(saving);
            // Ends the run: documents later in the list keep their pending entries, and earlier
            // ones stay committed.
            throw *rejection;
        }
        // A known id has passed validatePending with an equal payload, so the list stays as it is
        // and only the pending copy goes.
        const bool known = std::any_of(committed.begin(), committed.end(),
                                       [&entry](const PurchasePaymentEntry& e) { return e.id() == entry.id(); });
        QList<PurchasePaymentEntry> updated = committed;
        if (!known)
            updated.append(entry);
        // Tells a missing key from an empty list, so that undo can restore exactly what was there.
        const bool hadEvents = self->m_content.events.contains(key);
        // Adding to the history and removing from pending share one save, so the file does not
        // hold the entry in both places or in neither.
        self->m_content.events.insert(key, updated);
        self->m_content.pending.remove(key);
        self->changedNow(key);
        QCoro::Task<void> saving =
            self->saveOrUndo(key, [key, hadEvents, committed, entry](PurchasePaymentContent& content) {
                if (hadEvents)
                    content.events.insert(key, committed);
                else
                    content.events.remove(key);
                // The entry returns to pending after a failed save, ready for another commit.
                content.pending.insert(key, entry);
            });
        co_await std::move(saving);
    }
}

} // namespace tinctoria
