/*
 * Holds the dialog's working list of cycles and turns a due cycle into a draft invoice. Edits
 * change only m_cycles and emit changed(); save() and prepareDraft() send the whole list to the
 * register as one settings patch. m_busy locks the edits while prepareDraft() runs, which keeps
 * its index valid across the waits. prepareDraft() stores the cycle, then the draft, then the
 * advanced cycle, so a run that breaks off can be repeated from the start. The register is held by
 * reference and must outlive this object.
 */
#include "invoices/store/RecurringInvoicesState.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Formatting.h"
#include "invoices/model/InvoiceJsonFields.h"
#include "invoices/store/DialogWork.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/store/RecurringCycle.h"

#include <QPointer>

namespace tinctoria {

namespace {

QString today() { return formatDateIso(Clock::nowLocal()); }

} // namespace

// Both lists are filled once, from the documents in the context and the settings held at this
// moment. Settings without an array of cycles give an empty list, and entries that are not objects
// are dropped, so they are also missing from the next stored patch.
RecurringInvoicesState::RecurringInvoicesState(InvoiceRegisterStateBase& register_, RecurringInvoicesContext context,
                                               QObject* parent)
    : QObject(parent)
    , m_register(register_)
    , m_context(std::move(context))
{
    for (const Invoice& document : m_context.documents) {
        if (isRecurringSource(document))
            m_candidates.append(document);
    }
    const Json cycles = json::valueOrNull(register_.heldSettings(), "recurringInvoices");
    if (cycles.is_array()) {
        for (const Json& cycle : cycles) {
            if (cycle.is_object())
                m_cycles.append(cycle);
        }
    }
}

QList<Invoice> RecurringInvoicesState::uncoveredCandidates() const
{
    QList<Invoice> uncovered;
    for (const Invoice& candidate : m_candidates) {
        const bool covered = std::any_of(m_cycles.cbegin(), m_cycles.cend(), [&](const Json& cycle) {
            return json::textOrEmpty(cycle, "source") == candidate.id;
        });
        if (!covered)
            uncovered.append(candidate);
    }
    return uncovered;
}

void RecurringInvoicesState::addCycle(const Invoice& source)
{
    if (m_busy)
        return;
    m_cycles.append(newRecurringCycle(source, m_context.companyId));
    emit changed();
}

void RecurringInvoicesState::removeCycle(qsizetype index)
{
    if (m_busy || index < 0 || index >= m_cycles.size())
        return;
    m_cycles.removeAt(index);
    emit changed();
}

// Only the step changes, not the date already due: with sequence 1 and months set to 3, the
// pending draft keeps its day and the cycle then moves on to sequence 4.
void RecurringInvoicesState::setMonths(qsizetype index, int months)
{
    if (m_busy || index < 0 || index >= m_cycles.size() || (months != 1 && months != 3 && months != 12))
        return;
    invoiceJson::setKey(m_cycles[index], "months", months);
    emit changed();
}

void RecurringInvoicesState::setPaused(qsizetype index, bool paused)
{
    if (m_busy || index < 0 || index >= m_cycles.size())
        return;
    invoiceJson::setKey(m_cycles[index], "paused", paused);
    emit changed();
}

// The patch carries the full list, so a removed cycle disappears from the settings by being absent
// from it.
Json RecurringInvoicesState::patchOf(const QList<Json>& cycles) const
{
    Json list = Json::array();
    for (const Json& cycle : cycles)
        list.push_back(cycle);
    json::MapBuilder patch(1);
    patch.add("recurringInvoices", std::move(list));
    return patch.take();
}

QCoro::Task<bool> RecurringInvoicesState::save()
{
    if (m_busy)
        co_return false;
    // The dialog can be destroyed while the save is awaited, so members are read afterwards only
    // if self still stands; the result itself is a local.
    QPointer<RecurringInvoicesState> self = this;
    QCoro::Task<std::optional<QString>> saving = runDialogWork(this, m_busy, nullptr, [this]() -> QCoro::Task<void> {
        return m_register.saveSettingsPatch(patchOf(m_cycles));
    });
    const std::optional<QString> failure = co_await std::move(saving);
    if (self && failure && m_context.showSnack)
        m_context.showSnack(*failure);
    co_return !failure;
}

QCoro::Task<void> RecurringInvoicesState::prepareDraft(qsizetype index)
{
    if (m_busy || index < 0 || index >= m_cycles.size())
        co_return;
    // Every wait on the way to the new cycle is followed by a check of self, because this object
    // may be gone when the coroutine resumes.
    QPointer<RecurringInvoicesState> self = this;
    m_busy = true;
    emit changed();
    std::optional<QString> message;
    try {
        const Json cycle = m_cycles.at(index);
        const QString sourceId = json::textOrEmpty(cycle, "source");
        const QString next = json::textOrEmpty(cycle, "next");
        const QString draftId = json::textOrEmpty(cycle, "draftId");
        // The iterator is used again after the waits below; it stays valid because m_candidates is
        // filled only in the constructor.
        const auto source = std::find_if(m_candidates.cbegin(), m_candidates.cend(),
                                         [&](const Invoice& candidate) { return candidate.id == sourceId; });
        if (source == m_candidates.cend())
            throw StateError(QStringLiteral("Brak faktury źródłowej."));
        // Text comparison is enough, since year-first dates sort as days do: "2024-10-05" is
        // greater than "2024-09-30". A draft due today is allowed.
        if (next > today())
            throw StateError(QStringLiteral("Termin kolejnego szkicu jeszcze nie nadszedł."));
        InvoiceStore* store = m_register.invoiceStore();
        if (!store)
            throw StateError(QStringLiteral("Utracono dostęp do ustawień tej lakierni."));

        // The cycle is stored before its draft, so that a draft made offline is found by its id next time.
        const Json held = json::valueOrNull(m_register.heldSettings(), "recurringInvoices");
        const bool stored = held.is_array() && std::any_of(held.begin(), held.end(), [&](const Json& entry) {
                                return json::textOrEmpty(entry, "draftId") == draftId;
                            });
        if (!stored) {
            QCoro::Task<void> saving = m_register.saveSettingsPatch(patchOf(m_cycles));
            co_await std::move(saving);
            if (!self)
                co_return;
        }

        // The documents are loaded anew, because the list given to the dialog may not hold a draft
        // made since it opened.
        QCoro::Task<QList<Invoice>> loading = store->loadInvoices();
        const QList<Invoice> documents = co_await std::move(loading);
        if (!self)
            co_return;
        // A draft left by an earlier run that failed before advancing the cycle is found here, so
        // the repeat skips to the advance. The second test matches by source and day when the id
        // differs.
        const bool made = std::any_of(documents.cbegin(), documents.cend(), [&](const Invoice& document) {
            return document.id == draftId
                   || (json::textOrEmpty(document.extras, "recurringSource") == sourceId && document.issueDate == next);
        });
        if (!made) {
            const Json days = json::valueOrNull(m_register.heldSettings(), "days");
            // Without a whole number in the settings the term is 14 days; a value outside 0 to 365
            // makes buildRecurringDraft throw before anything is sent.
            const qint64 paymentDays = days.is_number_integer() ? days.get<qint64>() : 14;
            QCoro::Task<Invoice> saving = store->saveOrIssue(buildRecurringDraft(*source, draftId, next, paymentDays));
            co_await std::move(saving);
            if (!self)
                co_return;
        }

        // The advance is made on a copy and taken over only once stored. If that save fails,
        // m_cycles keeps the old date and draft id, and the next attempt looks for the same draft.
        QList<Json> advanced = m_cycles;
        advanced[index] = advancedRecurringCycle(cycle, m_context.companyId);
        QCoro::Task<void> advancing = m_register.saveSettingsPatch(patchOf(advanced));
        co_await std::move(advancing);
        if (!self)
            co_return;
        m_cycles = advanced;
        emit changed();
        if (m_context.reloadRegister) {
            try {
                QCoro::Task<void> reloading = m_context.reloadRegister();
                co_await std::move(reloading);
            } catch (const std::exception&) {
                // The register shows a failed load itself; the draft and the cycle are stored.
            }
            if (!self)
                co_return;
        }
        message = QStringLiteral("Szkic gotowy na liście faktur. Sprawdź dane przed wystawieniem.");
    } catch (const std::exception& error) {
        message = invoiceErrorMessage(error);
    }
    if (!self)
        co_return;
    if (message && m_context.showSnack)
        m_context.showSnack(*message);
    m_busy = false;
    emit changed();
}

} // namespace tinctoria
