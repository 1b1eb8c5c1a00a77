// The production store's state: its block of the data file, the account it belongs to, the rights and the queries
// the production centre reads.
#include "store/ProductionStore.h"

#include "store/SubStoreBlockReader.h"
#include "sync/WorkerTask.h"

#include <algorithm>
#include <utility>

namespace tinctoria {

const QString ProductionStore::conflictMessage =
    QStringLiteral("Konflikt zmian. Twoje dane lokalne zachowano. Pobierz wersję zespołu albo wyeksportuj lokalne "
                   "dane przed uzgodnieniem zmian.");
const QString ProductionStore::syncFailedMessage =
    QStringLiteral("Nie udało się zsynchronizować Centrum produkcji. Zmiany zachowano lokalnie.");

ProductionStore::ProductionStore(Context context, QObject* parent)
    : StoreBase(parent)
    , m_context(std::move(context))
{
}

// ---- the data file ------------------------------------------------------------------------------------------------

QStringList ProductionStore::restoreFromJson(const Json& block)
{
    json::requireMap(block, "productionWorkspace");
    SubStoreBlockReader reader(block);

    // The list and its index, and the pending list and its set, mirror each other, so they are
    // emptied together before the block is read.
    m_block = ProductionBlock();
    m_index.clear();
    m_pendingSet.clear();
    m_block.company = reader.optionalText("company");
    m_block.user = reader.optionalText("user");
    // Records come before "pending" and "flight", since both are checked against m_index, which
    // putRecord fills. Should an id occur twice, the later record replaces the earlier one in its
    // position.
    reader.eachElement("records", [this](const Json& element) { putRecord(ProductionRecord::fromJson(element)); });
    reader.eachElement("pending", [this](const Json& element) {
        if (!element.is_string())
            throw FormatError(QStringLiteral("oczekiwano tekstu"));
        const QString id = json::qstr(element.get<std::string>());
        // A change whose record could not be read has nothing left to send.
        if (!m_index.contains(id))
            throw FormatError(QStringLiteral("brak zapisu ") + id);
        addPending(id);
    });
    const Json flight = reader.optionalObject("flight");
    // A batch that could not be sent as it stands would block every later one; its changes are still pending and
    // go in a new batch.
    if (!flight.is_null()) {
        const auto changes = flight.find("changes");
        const auto requestId = flight.find("request_id");
        // One bad change rejects the whole batch: with only "a" held, a batch changing "a" and "x"
        // is dropped and flight stays null. An empty "changes" list passes, as all_of is true for
        // no elements.
        const bool sendable = requestId != flight.end() && requestId->is_string() && changes != flight.end()
                              && changes->is_array()
                              && std::all_of(changes->begin(), changes->end(), [this](const Json& change) {
                                     return change.is_object() && change.contains("id") && change["id"].is_string()
                                            && m_index.contains(json::qstr(change["id"].get<std::string>()));
                                 });
        if (sendable)
            m_block.flight = flight;
    }
    m_block.readable = reader.flag("readable");
    m_block.editable = reader.flag("editable");
    QStringList problems = reader.problems();
    // Reports only a batch that was present and rejected; a null flight adds no line here.
    if (!flight.is_null() && m_block.flight.is_null())
        problems.append(QStringLiteral("flight: nie można wysłać"));
    notify();
    return problems;
}

// ---- account and rights -------------------------------------------------------------------------------------------

bool ProductionStore::isOwner() const { return m_context.isOwner && m_context.isOwner(); }

// The edit flag alone is not enough: for a member with readable false and editable true, canEdit
// gives false through this check.
bool ProductionStore::canRead() const { return isOwner() || m_block.readable; }

bool ProductionStore::canEdit() const { return canRead() && (isOwner() || m_block.editable); }

bool ProductionStore::canSeeCosts() const
{
    return canRead() && (isOwner() || (m_context.canViewPrices && m_context.canViewPrices()));
}

// canEditOrders does not depend on canRead, unlike canEdit and canSeeCosts, so it can be true for
// a member who may not read the records.
ProductionRights ProductionStore::rights() const
{
    ProductionRights rights;
    rights.owner = isOwner();
    rights.canEdit = canEdit();
    rights.canEditOrders = rights.owner || (m_context.canEditOrders && m_context.canEditOrders());
    rights.canSeeCosts = canSeeCosts();
    return rights;
}

void ProductionStore::resetIfAccountChanged()
{
    const std::optional<QString> company = m_context.companyId ? m_context.companyId() : std::nullopt;
    const std::optional<QString> user = m_context.userId ? m_context.userId() : std::nullopt;
    if (!company || !user)
        return;
    // An empty stored company or user also differs from a known one, so a new or cleared store
    // takes the account here. When the account really changed, the wipe below drops the former
    // account's pending changes with its records.
    if (company == m_block.company && user == m_block.user)
        return;
    wipe();
    m_block.company = company;
    m_block.user = user;
}

// Asks the account getters rather than the stored block, which keeps the former company and user
// until resetIfAccountChanged runs. A getter that returns no value compares unequal to any text,
// so a signed-out account is not current.
bool ProductionStore::isCurrent(const QString& company, const QString& user) const
{
    return !isDisposed() && m_context.companyId && m_context.companyId() == company && m_context.userId
           && m_context.userId() == user;
}

void ProductionStore::notifyIfAlive()
{
    if (!isDisposed())
        notify();
}

// Leaves company and user alone: resetIfAccountChanged overwrites them and clear resets them. The
// index must go with the records, or findRecord would use positions in an empty list.
void ProductionStore::wipe()
{
    m_block.records.clear();
    m_index.clear();
    m_block.pending.clear();
    m_pendingSet.clear();
    m_block.flight = nullptr;
    m_lineReadings.clear();
    m_block.readable = false;
    m_block.editable = false;
}

void ProductionStore::clear()
{
    wipe();
    m_block.company.reset();
    m_block.user.reset();
    notifyIfAlive();
}

// ---- records ------------------------------------------------------------------------------------------------------

const ProductionRecord* ProductionStore::findRecord(const QString& id) const
{
    // The pointer leads into m_block.records and holds only until that list changes, so a caller
    // that stores, replaces or wipes records must copy what it needs first.
    const auto it = m_index.constFind(id);
    return it == m_index.constEnd() ? nullptr : &m_block.records[*it];
}

std::optional<Order> ProductionStore::findOrder(const QString& id) const
{
    if (!m_context.orders)
        return std::nullopt;
    // The getter returns its list by value, so the order is handed out as a copy; a pointer into
    // the list would dangle after the loop.
    for (const Order& order : m_context.orders()) {
        if (order.id == id)
            return order;
    }
    return std::nullopt;
}

void ProductionStore::putRecord(const ProductionRecord& record)
{
    const auto it = m_index.constFind(record.id());
    if (it != m_index.constEnd()) {
        m_block.records[*it] = record;
        return;
    }
    // The size before the append is the new record's position: with two records held, the third
    // gets index 2. Swapping these two lines would store 3 and point past the end.
    m_index.insert(record.id(), m_block.records.size());
    m_block.records.append(record);
}

// The caller supplies an index that matches the list; nothing here checks it. List and index are
// exchanged together so that findRecord never pairs a new position with an old list. The pending
// ids are left as they are.
void ProductionStore::replaceRecords(IndexedRecords records)
{
    IndexedRecords old;
    old.records = std::exchange(m_block.records, std::move(records.records));
    old.index = std::exchange(m_index, std::move(records.index));
    // Freeing ten thousand records' data takes longer than a frame; the data is shared and never changed, so the
    // last reference may go on any thread.
    runOnWorker([old = std::move(old)]() mutable { old = IndexedRecords(); });
}

void ProductionStore::addPending(const QString& id)
{
    // An id that is already pending keeps its place: adding "a" to [a, b] leaves [a, b].
    if (m_pendingSet.contains(id))
        return;
    m_pendingSet.insert(id);
    m_block.pending.append(id);
}

void ProductionStore::removePending(const QString& id)
{
    // The set answers first, so an id that is not pending costs no search of the list. Removing
    // one occurrence is enough because addPending admits each id once.
    if (m_pendingSet.remove(id))
        m_block.pending.removeOne(id);
}

std::optional<ProductionRecord> ProductionStore::recordById(const QString& id) const
{
    if (!canRead())
        return std::nullopt;
    const ProductionRecord* record = findRecord(id);
    // A missing record and a cost record the member may not see give the same empty result, so the
    // caller cannot tell them apart.
    if (!record || (record->kind() == u"cost" && !canSeeCosts()))
        return std::nullopt;
    return *record;
}

QList<ProductionRecord> ProductionStore::recordsOfKind(const QString& kind) const
{
    QList<ProductionRecord> out;
    if (!canRead() || (kind == u"cost" && !canSeeCosts()))
        return out;
    for (const ProductionRecord& record : m_block.records) {
        if (record.kind() == kind)
            out.append(record);
    }
    return out;
}

std::optional<Json> ProductionStore::lineReadingFor(const QString& resourceId) const
{
    // Json texts are UTF-8, so the id is converted once before the loop rather than for each
    // reading.
    const std::string id = json::utf8(resourceId);
    for (const Json& reading : m_lineReadings) {
        if (productionHasText(reading, "line_id", id))
            return reading;
    }
    return std::nullopt;
}

} // namespace tinctoria
