// One synchronisation pass of the production store: access, the pending changes in batches with the revision each
// is based on, the company's records read back page by page, and the latest line readings. Every answer is applied
// only while the account the pass started with is still the store's; a failure keeps every local change.
#include "store/ProductionStore.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Ids.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>

// Requests are started into named tasks before they are awaited: GCC 12 mishandles temporaries with destructors
// inside a co_await expression.

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcProductionSync, "tinctoria.store.production.sync")

// A page of the records table, read on a worker thread; the row count decides whether another page follows.
struct ProductionPage {
    QList<ProductionRecord> records;
    qsizetype rows = 0;
};

ProductionPage readProductionPage(const QByteArray& body)
{
    const Json rows = json::parse(body);
    if (!rows.is_array())
        throw FormatError(QStringLiteral("business_production_records: oczekiwano listy"));
    ProductionPage page;
    page.rows = qsizetype(rows.size());
    page.records.reserve(page.rows);
    for (const Json& row : rows)
        page.records.append(ProductionRecord::fromJson(row));
    return page;
}

Json companyParams(const QString& company)
{
    Json params = Json::object();
    params["target_company"] = json::utf8(company);
    return params;
}

} // namespace

struct ProductionStore::Pass {
    QString company;
    QString user;
    QPointer<ProductionStore> self;
    // Ids sent in this pass whose change the backend's answer did not confirm; they wait for the next pass.
    QSet<QString> unconfirmed;

    bool current() const { return self && self->isCurrent(company, user); }
};

QCoro::Task<void> ProductionStore::sync()
{
    if (m_passWaiting || m_syncing || isDisposed() || !m_context.backend || !m_context.userId || !m_context.userId())
        co_return;
    m_passWaiting = true;
    QCoro::Task<void> pass = m_passes.run([this] {
        m_passWaiting = false;
        return runPass();
    });
    co_await std::move(pass);
}

QCoro::Task<void> ProductionStore::discardLocalChanges()
{
    // After a running pass, so that pass can no longer send or apply what is dropped here.
    QCoro::Task<void> turn = m_passes.run([this] { return discardInTurn(); });
    co_await std::move(turn);
}

QCoro::Task<void> ProductionStore::discardInTurn()
{
    if (isDisposed())
        co_return;
    QPointer<ProductionStore> self(this);
    m_block.pending.clear();
    m_pendingSet.clear();
    m_block.flight = nullptr;
    notifyIfAlive();
    QCoro::Task<void> save = m_context.save();
    co_await std::move(save);
    if (!self)
        co_return;
    QCoro::Task<void> pass = runPass();
    co_await std::move(pass);
}

QCoro::Task<void> ProductionStore::runPass()
{
    if (isDisposed() || !m_context.backend || !m_context.userId || !m_context.userId())
        co_return;
    resetIfAccountChanged();
    const std::optional<QString> company = m_context.companyId ? m_context.companyId() : std::nullopt;
    if (!company)
        co_return;

    Pass pass{*company, *m_context.userId(), QPointer<ProductionStore>(this), {}};
    m_syncing = true;
    notifyIfAlive();
    try {
        QCoro::Task<void> steps = passSteps(pass);
        co_await std::move(steps);
    } catch (const std::exception& error) {
        if (pass.current()) {
            const QString text = errorText(error);
            m_syncMessage = text.contains(QLatin1String("production_conflict")) ? conflictMessage : syncFailedMessage;
            qCWarning(lcProductionSync).noquote()
                << "Sync error:" << withoutControllerAddresses(m_context.backend->redact(text));
        }
    }
    if (!pass.self)
        co_return;
    m_syncing = false;
    notifyIfAlive();
}

QCoro::Task<void> ProductionStore::passSteps(Pass& pass)
{
    QCoro::Task<Json> accessCall =
        m_context.backend->rpc(QStringLiteral("business_production_access"), companyParams(pass.company));
    const Json access = co_await std::move(accessCall);
    if (!pass.current())
        co_return;
    const bool rightsChanged =
        m_block.readable != json::isTrue(access, "read") || m_block.editable != json::isTrue(access, "edit");
    m_block.readable = json::isTrue(access, "read");
    m_block.editable = json::isTrue(access, "edit");

    if (!canRead()) {
        // A member without access passes here at every refresh; the file is written only when something goes.
        const bool holdsAnything = !m_block.records.isEmpty() || !m_block.pending.isEmpty() || !m_block.flight.is_null()
                                   || !m_lineReadings.isEmpty();
        wipe();
        if (holdsAnything || rightsChanged) {
            QCoro::Task<void> save = m_context.save();
            co_await std::move(save);
        }
        co_return;
    }

    QCoro::Task<bool> sending = sendPending(pass);
    if (!co_await std::move(sending))
        co_return;
    QCoro::Task<bool> pulling = pullRecords(pass);
    if (!co_await std::move(pulling))
        co_return;

    QCoro::Task<Json> readingsCall =
        m_context.backend->rpc(QStringLiteral("business_line_latest"), companyParams(pass.company));
    const Json readings = co_await std::move(readingsCall);
    if (!pass.current())
        co_return;
    m_lineReadings.clear();
    if (readings.is_array()) {
        for (const Json& reading : readings) {
            if (reading.is_object())
                m_lineReadings.append(reading);
        }
    }

    // Changes the backend did not confirm stay pending; saying so keeps the user from taking them as sent.
    if (pass.unconfirmed.isEmpty())
        m_syncMessage.reset();
    else
        m_syncMessage = syncFailedMessage;
    QCoro::Task<void> save = m_context.save();
    co_await std::move(save);
}

QCoro::Task<bool> ProductionStore::sendPending(Pass& pass)
{
    while (!m_block.pending.isEmpty() || !m_block.flight.is_null()) {
        // Without the edit right the changes stay pending; the records are still read back.
        if (!canEdit())
            co_return true;
        if (m_block.flight.is_null()) {
            Json changes = Json::array();
            for (const QString& id : std::as_const(m_block.pending)) {
                if (pass.unconfirmed.contains(id))
                    continue;
                changes.push_back(pendingWrite(id));
                if (changes.size() == std::size_t(batchSize))
                    break;
            }
            // What is left was sent once in this pass without being confirmed.
            if (changes.empty())
                co_return true;
            Json flight = Json::object();
            flight["request_id"] = json::utf8(generateUuid());
            flight["changes"] = std::move(changes);
            m_block.flight = std::move(flight);
        }

        // The batch is on disk before it leaves: a batch whose answer never came is sent again, unchanged.
        QCoro::Task<void> before = m_context.save();
        co_await std::move(before);
        if (!pass.current())
            co_return false;

        const Json sent = m_block.flight;
        Json params = companyParams(pass.company);
        params["request_id"] = sent.at("request_id");
        params["changes"] = sent.at("changes");
        QCoro::Task<Json> call = m_context.backend->rpc(QStringLiteral("save_business_production"), params);
        const Json answer = co_await std::move(call);
        if (!pass.current())
            co_return false;
        applyAnswer(sent, answer, pass.unconfirmed);
        m_block.flight = nullptr;
        notifyIfAlive();

        QCoro::Task<void> after = m_context.save();
        co_await std::move(after);
        if (!pass.current())
            co_return false;
    }
    co_return true;
}

void ProductionStore::applyAnswer(const Json& sent, const Json& answer, QSet<QString>& unconfirmed)
{
    if (!answer.is_array())
        throw FormatError(QStringLiteral("save_business_production: oczekiwano listy"));
    QHash<QString, qint64> sentGenerations;
    for (const Json& change : sent.at("changes"))
        sentGenerations.insert(json::requireString(change, "id"), json::optInt(change, "generation"));

    // Every row is checked before any is applied, so an answer naming a change that was not sent changes nothing.
    QList<std::pair<QString, qint64>> confirmed;
    for (const Json& row : answer) {
        const QString id = json::requireString(json::requireMap(row, "answer row"), "id");
        if (!sentGenerations.contains(id) || !findRecord(id))
            throw FormatError(QStringLiteral("save_business_production: nieoczekiwany zapis ") + id);
        confirmed.append({id, json::requireInt(row, "revision")});
    }
    for (const auto& [id, revision] : std::as_const(confirmed)) {
        const ProductionRecord* local = findRecord(id);
        const bool unchangedSinceSent = local->generation() == sentGenerations.value(id);
        putRecord(local->withRevision(revision));
        if (unchangedSinceSent)
            removePending(id);
        sentGenerations.remove(id);
    }
    for (auto it = sentGenerations.cbegin(); it != sentGenerations.cend(); ++it)
        unconfirmed.insert(it.key());
}

QCoro::Task<bool> ProductionStore::pullRecords(Pass& pass)
{
    QList<ProductionRecord> pulled;
    QString lastId;
    for (;;) {
        RestQuery query = m_context.backend->from(QStringLiteral("business_production_records"));
        query.select().eq(QStringLiteral("company_id"), pass.company).order(QStringLiteral("id"), true).limit(pageSize);
        if (!lastId.isEmpty())
            query.gt(QStringLiteral("id"), lastId);
        QCoro::Task<QByteArray> read = query.executeBody();
        const QByteArray body = co_await std::move(read);
        if (!pass.current())
            co_return false;
        QFuture<ProductionPage> decoded = runOnWorker([body] { return readProductionPage(body); });
        ProductionPage page = co_await decoded;
        if (!pass.current())
            co_return false;
        pulled.append(std::move(page.records));
        if (page.rows < pageSize || pulled.isEmpty())
            break;
        lastId = pulled.last().id();
    }

    // Ten thousand records take longer to index than a frame, and as long again to free: the new set is indexed and
    // the old one released on worker threads, and only the pending records are put in on the UI thread.
    QFuture<IndexedRecords> indexing = runOnWorker([pulled = std::move(pulled)]() mutable {
        IndexedRecords out;
        out.records = std::move(pulled);
        out.index.reserve(out.records.size());
        for (qsizetype i = 0; i < out.records.size(); ++i)
            out.index.insert(out.records[i].id(), i);
        return out;
    });
    IndexedRecords merged = co_await indexing;
    if (!pass.current())
        co_return false;

    // Local changes the backend has not confirmed win over what it holds; the rest is the backend's set. The pending
    // ids are read now, after the wait, so a record saved meanwhile keeps its local version too.
    for (const QString& id : std::as_const(m_block.pending)) {
        const ProductionRecord* local = findRecord(id);
        if (!local)
            continue;
        const auto it = merged.index.constFind(id);
        if (it != merged.index.constEnd()) {
            merged.records[*it] = *local;
        } else {
            merged.index.insert(id, merged.records.size());
            merged.records.append(*local);
        }
    }
    replaceRecords(std::move(merged));
    notifyIfAlive();
    co_return true;
}

} // namespace tinctoria
