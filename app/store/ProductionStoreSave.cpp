// Storing a production record on the device, and the plan queries over the stored batches.
#include "store/ProductionStore.h"

#include "base/Ids.h"
#include "base/StartDetached.h"

#include <QLoggingCategory>
#include <QPointer>

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcProductionSave, "tinctoria.store.production")

// The batch counts on the day when its planned start, in local time, falls on it.
bool plannedOnDay(const ProductionRecord& batch, const QDate& day)
{
    return productionLocalDay(batch.data(), "plannedStart") == day;
}

} // namespace

// Hands the validator the member's current rights and the store itself along with the data.
// saveRecord calls it before it changes anything, so a refused record leaves the store as it was.
void ProductionStore::validateRecord(const QString& kind, const Json& data, const std::optional<QString>& id) const
{
    validateProductionRecord(kind, data, id, rights(), *this);
}

// Stores the record locally first and sends it later: it is put in the block, marked pending and
// saved, and only then does a detached pass start. The caller waits for the save but not for the
// backend.
QCoro::Task<ProductionRecord> ProductionStore::saveRecord(QString kind, Json data, std::optional<QString> id)
{
    // Has to come before the checks and the write, so that the record is not added to data held
    // for a previous account.
    resetIfAccountChanged();
    // Without an account the record would join whichever company's changes the store holds.
    if (isDisposed() || !m_context.companyId || !m_context.companyId() || !m_context.userId || !m_context.userId())
        throw StateError(productionNoEditAccess);
    // An empty id counts as no id, so the record is new and gets a generated one.
    if (id && id->isEmpty())
        id.reset();
    validateRecord(kind, data, id);

    const QString recordId = id.value_or(generateUuid());
    const ProductionRecord* existing = findRecord(recordId);
    if (existing && existing->kind() != kind)
        throw StateError(QStringLiteral("Rodzaj zapisu nie może się zmienić."));
    // The revision stays the one last taken from the backend, while the generation counts local
    // edits: revision 3, generation 2 becomes 3 and 3, and a new record starts at 0 and 1.
    // applyAnswer compares generations, so an edit made while an older version is being sent stays
    // pending.
    const ProductionRecord record(recordId, kind, std::move(data), existing ? existing->revision() : 0,
                                  existing ? existing->generation() + 1 : 1);
    // The record goes in before its id becomes pending, because pendingWrite throws for an id
    // without a record.
    putRecord(record);
    addPending(recordId);
    m_syncMessage.reset();
    notifyIfAlive();

    QPointer<ProductionStore> self(this);
    QCoro::Task<void> save = m_context.save();
    co_await std::move(save);
    // The store may be gone or the user signed out after the wait; the record is then still
    // returned, but no pass starts.
    if (self && !isDisposed() && m_context.userId && m_context.userId()) {
        startDetached(sync(), this, [self](std::exception_ptr error) {
            const QString text = errorText(error);
            qCWarning(lcProductionSave).noquote()
                << "Production sync failed:" << (self ? self->withoutControllerAddresses(text) : QString());
        });
    }
    co_return record;
}

// Adds up the planned minutes of a station's batches that start on the day, leaving out cancelled
// ones. Batches of 90 and 45 minutes and a cancelled one of 30 give 135. A batch counts in full on
// its starting day, even if it runs past midnight.
double ProductionStore::plannedMinutes(const QString& resourceId, const QDate& day) const
{
    const std::string resource = json::utf8(resourceId);
    double minutes = 0;
    for (const ProductionRecord& batch : recordsOfKind(QStringLiteral("batch"))) {
        if (productionHasText(batch.data(), "resourceId", resource)
            && !productionHasText(batch.data(), "status", "cancelled") && plannedOnDay(batch, day))
            minutes += batch.number("plannedMinutes");
    }
    return minutes;
}

// Covers every station and, unlike plannedMinutes, keeps cancelled batches.
QList<ProductionRecord> ProductionStore::batchesOfDay(const QDate& day) const
{
    QList<ProductionRecord> out;
    for (const ProductionRecord& batch : recordsOfKind(QStringLiteral("batch"))) {
        if (plannedOnDay(batch, day))
            out.append(batch);
    }
    return out;
}

// Builds one change for sendPending. The expected revision tells the backend which version the
// edit is based on; it is 0 for a record not yet confirmed.
Json ProductionStore::pendingWrite(const QString& id) const
{
    const ProductionRecord* record = findRecord(id);
    if (!record)
        throw StateError(QStringLiteral("Brak zapisu ") + id);
    Json change = record->toJson();
    change["expected_revision"] = record->revision();
    return change;
}

} // namespace tinctoria
