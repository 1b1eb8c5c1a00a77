// The installation store's operations: saving an appointment, taking the backend's copy of one, and the
// synchronisation pass. All three run one at a time on the store's chain, so an outbox entry is never appended while
// a pass is between sending an entry and removing it.
#include "store/InstallationStore.h"

#include "backend/BackendClient.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

// Tasks are started into named variables before they are awaited: GCC 12 destroys a temporary with captures inside a
// co_await expression twice.

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcInstallationSync, "tinctoria.store.installations.sync")

QString entryOrder(const Json& entry) { return json::qstr(entry.at("orderId").get<std::string>()); }

} // namespace

// An action already running on the chain must not await this method: its new turn would wait for
// the action to end, and the action for the turn.
QCoro::Task<void> InstallationStore::runSerialized(std::function<QCoro::Task<void>()> action)
{
    QCoro::Task<void> turn = m_chain.run(std::move(action));
    co_await std::move(turn);
}

QCoro::Task<void> InstallationStore::syncExclusive()
{
    std::function<QCoro::Task<void>()> action = [this]() { return sync(); };
    QCoro::Task<void> turn = runSerialized(std::move(action));
    co_await std::move(turn);
}

QCoro::Task<void> InstallationStore::saveAppointment(InstallationAppointment appointment)
{
    // The action holds its own copy of the appointment, because it may start only after earlier
    // actions have finished.
    std::function<QCoro::Task<void>()> action = [this, appointment]() { return saveInTurn(appointment); };
    QCoro::Task<void> turn = runSerialized(std::move(action));
    co_await std::move(turn);
}

QCoro::Task<void> InstallationStore::useServerVersion(QString orderId, qint64 comparedRevision)
{
    std::function<QCoro::Task<void>()> action = [this, orderId, comparedRevision]() {
        return useServerInTurn(orderId, comparedRevision);
    };
    QCoro::Task<void> turn = runSerialized(std::move(action));
    co_await std::move(turn);
}

// ---- saving -------------------------------------------------------------------------------------------------------

QCoro::Task<void> InstallationStore::saveInTurn(InstallationAppointment appointment)
{
    resetIfAccountChanged();
    // Without a known user the stored account cannot be compared, so the store may still hold another company's
    // appointments: nothing is added to them.
    if (isDisposed() || !canEdit() || !currentCompany() || m_company != currentCompany())
        throw StateError(QStringLiteral("Brak uprawnień do montażów."));
    if (!isInternalOrder(appointment.orderId))
        throw StateError(QStringLiteral("Wybierz istniejące zlecenie produkcji własnej."));
    appointment.validate();
    const qsizetype at = indexOf(appointment.orderId);
    const std::optional<InstallationAppointment> previous = at >= 0 ? std::optional(m_records.at(at)) : std::nullopt;
    // A new appointment must carry revision 0. With revision 4 stored, an edit made from 4 passes,
    // while one made from 3 is refused because it would overwrite a change its author has not
    // seen.
    if (appointment.revision != (previous ? previous->revision : 0))
        throw StateError(QStringLiteral("Montaż zmienił się podczas edycji. Otwórz go ponownie."));

    // An edit of revision 4 is stored locally as 5, while the entry's base stays 4, the revision
    // the change was made from.
    const InstallationAppointment stored = appointment.withRevision(appointment.revision + 1);
    put(stored);
    Json entry = Json::object();
    entry["orderId"] = json::utf8(stored.orderId);
    entry["base"] = appointment.revision;
    // The id is made once and kept in the entry, so a repeated send after a failure or a restart
    // carries the same one.
    entry["mutation"] = json::utf8(newMutationId());
    entry["record"] = stored.toJson();
    m_outbox.append(entry);

    // The store can be destroyed while the file is being saved; its members may be touched after
    // the wait only if this pointer is still set.
    QPointer<InstallationStore> self(this);
    try {
        QCoro::Task<void> save = m_context.save();
        co_await std::move(save);
    } catch (...) {
        if (self) {
            // The entry is the last one: nothing else runs on the chain meanwhile.
            if (!m_outbox.isEmpty() && m_outbox.last()["mutation"] == entry["mutation"])
                m_outbox.removeLast();
            // The undo restores the appointment as it was before the edit, or removes it if the
            // order had none, so a failed save leaves neither a record nor an entry.
            if (previous)
                put(*previous);
            else
                remove(stored.orderId);
        }
        throw;
    }
    if (!self)
        co_return;
    notifyIfAlive();
    // Calls sync() directly and not syncExclusive(), since this action still holds its turn on the
    // chain.
    QCoro::Task<void> pass = sync();
    co_await std::move(pass);
}

// ---- the backend's copy -------------------------------------------------------------------------------------------

QCoro::Task<void> InstallationStore::useServerInTurn(QString orderId, qint64 comparedRevision)
{
    resetIfAccountChanged();
    const std::optional<QString> company = currentCompany();
    const std::optional<QString> user = currentUser();
    if (isDisposed() || !canEdit() || !company || !user)
        throw StateError(QStringLiteral("Brak dostępu."));

    QPointer<InstallationStore> self(this);
    QCoro::Task<QList<InstallationAppointment>> fetch = m_backend.fetchAll(*company);
    const QList<InstallationAppointment> fetched = co_await std::move(fetch);
    // The account or the rights may have changed during the fetch. Nothing local has been altered
    // yet, so failing here needs no undo.
    if (!self || !isCurrent(*company, *user) || !canEdit())
        throw StateError(QStringLiteral("Zmieniono konto."));
    const qsizetype at = indexOf(orderId);
    // A save queued ahead of this action may have moved the appointment on: if the user compared
    // revision 5 and the store now holds 6, taking the server's copy would discard a change that
    // was not in the comparison.
    if (at < 0 || m_records.at(at).revision != comparedRevision)
        throw StateError(QStringLiteral("Otwórz porównanie ponownie."));

    // The whole queue is copied, not just this order's entries, so that a failed save can put them
    // back in their old positions.
    const QList<Json> previousOutbox = m_outbox;
    const InstallationAppointment previous = m_records.at(at);
    m_outbox.erase(std::remove_if(m_outbox.begin(), m_outbox.end(),
                                  [&orderId](const Json& entry) { return entryOrder(entry) == orderId; }),
                   m_outbox.end());
    const auto server = std::find_if(fetched.cbegin(), fetched.cend(),
                                     [&orderId](const InstallationAppointment& a) { return a.orderId == orderId; });
    // When the backend has no row for the order, its version is "no appointment", so the local one
    // is removed.
    if (server != fetched.cend())
        put(*server);
    else
        remove(orderId);
    try {
        QCoro::Task<void> save = m_context.save();
        co_await std::move(save);
    } catch (...) {
        if (self) {
            m_outbox = previousOutbox;
            put(previous);
        }
        throw;
    }
    if (!self)
        co_return;
    // The message is cleared once the choice is on disk. No pass starts here; queued writes of
    // other orders wait for the next synchronisation.
    m_syncMessage.reset();
    notifyIfAlive();
}

// ---- synchronisation ----------------------------------------------------------------------------------------------

struct InstallationStore::Pass {
    // The account is fixed when the pass starts, so each step after a wait can tell whether it
    // still works for the same company and user.
    QString company;
    QString user;
    QPointer<InstallationStore> self;

    // The pointer is tested first because the store may have been destroyed during a wait.
    bool current() const { return self && self->isCurrent(company, user); }
};

QCoro::Task<void> InstallationStore::sync()
{
    resetIfAccountChanged();
    // A pass started beside one already running (outside the chain) would send the same head entry twice.
    if (isDisposed() || m_syncing || !canRead() || !m_company)
        co_return;
    const std::optional<QString> user = currentUser();
    // The reset above does nothing while the company or user is unknown, so the stored company is
    // compared once more before its writes are sent.
    if (!user || m_company != currentCompany())
        co_return;

    Pass pass{*m_company, *user, QPointer<InstallationStore>(this)};
    // Set before the notification and the first wait, so a listener that calls sync() in response
    // is turned away by the check above.
    m_syncing = true;
    notifyIfAlive();
    try {
        QCoro::Task<void> steps = passSteps(pass);
        co_await std::move(steps);
    } catch (const std::exception& error) {
        // An error that arrives after an account change is dropped, since its message would appear
        // under the new account.
        if (pass.current()) {
            const QString text = errorText(error);
            m_syncMessage = text.contains(QLatin1String("installation_conflict")) ? conflictMessage : syncFailedMessage;
            qCWarning(lcInstallationSync).noquote()
                << "Sync error:" << (m_context.backend ? m_context.backend->redact(text) : text);
        }
    }
    if (!pass.self)
        co_return;
    // Applies the account change at once, so the notification below does not present the former
    // account's appointments.
    if (!pass.current())
        resetIfAccountChanged();
    // Reached after success, failure and account change alike; left set, it would block every
    // later pass.
    m_syncing = false;
    notifyIfAlive();
}

QCoro::Task<void> InstallationStore::passSteps(Pass& pass)
{
    // The loop works on the head of the queue and removes it only after the backend has answered.
    // An exception therefore leaves the entry first in line for the next pass, and later entries
    // do not overtake it.
    while (!m_outbox.isEmpty()) {
        // Without the edit right the writes stay queued; the appointments are still read back.
        if (!canEdit())
            break;
        const Json entry = m_outbox.first();
        const QString orderId = entryOrder(entry);
        // The order has gone from the list or is no longer internal, so its write is discarded
        // unsent together with the local appointment.
        if (!isInternalOrder(orderId)) {
            m_outbox.removeFirst();
            remove(orderId);
            QCoro::Task<void> save = m_context.save();
            co_await std::move(save);
            if (!pass.current())
                co_return;
            continue;
        }

        const InstallationAppointment record = InstallationAppointment::fromJson(entry.at("record"));
        // Two offline edits starting from revision 4 queue the bases 4 and 5; the second builds on
        // the first, which is why the sending order matters.
        QCoro::Task<InstallationAppointment> call = m_backend.save(
            pass.company, record, json::requireInt(entry, "base"), json::requireString(entry, "mutation"));
        const InstallationAppointment answer = co_await std::move(call);
        // After an account change the queue may have been wiped or refilled, so removing its head
        // would fail or drop an entry that was not sent.
        if (!pass.current())
            co_return;
        m_outbox.removeFirst();
        // A later save of the same order is newer than the answer to this one.
        if (!hasQueued(orderId))
            put(answer);
        notifyIfAlive();
        // Saved after each entry, so a restart finds the sent ones gone from the queue.
        QCoro::Task<void> save = m_context.save();
        co_await std::move(save);
        if (!pass.current())
            co_return;
    }

    // Read only after the sending, so the fetched list can already include the changes just made.
    QCoro::Task<QList<InstallationAppointment>> fetch = m_backend.fetchAll(pass.company);
    const QList<InstallationAppointment> fetched = co_await std::move(fetch);
    if (!pass.current())
        co_return;
    // Entries remain here when the loop stopped for lack of the edit right; their orders keep the
    // local version.
    QSet<QString> queued;
    for (const Json& entry : std::as_const(m_outbox))
        queued.insert(entryOrder(entry));
    QList<InstallationAppointment> kept;
    kept.reserve(fetched.size() + queued.size());
    // If A is queued and the server returns A, B and C, the result is the local A followed by the
    // server's B and C. A local appointment that is neither queued nor returned disappears.
    for (const InstallationAppointment& local : std::as_const(m_records)) {
        if (queued.contains(local.orderId))
            kept.append(local);
    }
    m_records = std::move(kept);
    // The list is replaced without put(), so the version is raised by hand. The appends below need
    // no further raise, as no wait lets a reader in between.
    ++m_recordsVersion;
    for (const InstallationAppointment& remote : fetched) {
        if (!queued.contains(remote.orderId))
            m_records.append(remote);
    }
    // If the save below fails, the exception reaches sync(), which sets a message again.
    m_syncMessage.reset();
    QCoro::Task<void> save = m_context.save();
    co_await std::move(save);
}

} // namespace tinctoria
