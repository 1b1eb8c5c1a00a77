/*
 * Keeps an editable copy of the service catalogue apart from the settings it was read from. The
 * constructor fills the copy, put() and remove() change it, and save() sends the whole list back
 * through the register. While m_saving is set, both edits and a second save are refused, so the
 * list cannot change under a running save. Changes to the list or the search text are announced by
 * changed().
 */
#include "invoices/editor/ServiceCatalogState.h"

#include "base/Errors.h"
#include "invoices/store/DialogWork.h"
#include "invoices/store/InvoiceRegisterStateBase.h"

#include <QPointer>

namespace tinctoria {

ServiceCatalogState::ServiceCatalogState(InvoiceRegisterStateBase& register_,
                                         std::function<void(const QString&)> showSnack, QObject* parent)
    : QObject(parent)
    , m_register(register_)
    , m_showSnack(std::move(showSnack))
{
    const Json catalogue = json::valueOrNull(register_.heldSettings(), "serviceCatalog");
    if (!catalogue.is_array())
        return;
    for (const Json& entry : catalogue) {
        // Each entry has its own try, so one that cannot be read does not stop those after it.
        try {
            m_entries.append(InvoiceLine::fromJson(entry));
        } catch (const FormatError&) {
        }
    }
}

void ServiceCatalogState::setSearch(const QString& text)
{
    if (m_search == text)
        return;
    m_search = text;
    emit changed();
}

QList<qsizetype> ServiceCatalogState::visibleEntries() const
{
    QList<qsizetype> visible;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // Collects positions in the full list, not in the filtered one, because remove() and put()
        // expect those. If only entries 1 and 4 match, the result is {1, 4}.
        if (m_search.isEmpty() || m_entries.at(i).name.contains(m_search, Qt::CaseInsensitive))
            visible.append(i);
    }
    return visible;
}

void ServiceCatalogState::remove(qsizetype index)
{
    if (m_saving || index < 0 || index >= m_entries.size())
        return;
    // Later entries move down by one, so positions taken from visibleEntries() before this call
    // must be read again.
    m_entries.removeAt(index);
    emit changed();
}

void ServiceCatalogState::put(std::optional<qsizetype> index, InvoiceLine entry)
{
    if (m_saving)
        return;
    if (!index)
        m_entries.append(std::move(entry));
    else if (*index >= 0 && *index < m_entries.size())
        m_entries[*index] = std::move(entry);
    else
        return;
    emit changed();
}

QCoro::Task<bool> ServiceCatalogState::save()
{
    if (m_saving)
        co_return false;
    // The object may be destroyed while the save is awaited; after that only this pointer tells
    // whether members can still be touched.
    QPointer<ServiceCatalogState> self = this;
    QCoro::Task<std::optional<QString>> saving = runDialogWork(this, m_saving, nullptr, [this]() -> QCoro::Task<void> {
        json::MapBuilder patch(1);
        patch.add("serviceCatalog", invoiceLinesToJson(m_entries));
        return m_register.saveSettingsPatch(patch.take());
    });
    const std::optional<QString> failure = co_await std::move(saving);
    // The order of the tests matters: self comes first, since m_showSnack is a member. The result
    // below depends on a local alone and is returned either way.
    if (self && failure && m_showSnack)
        m_showSnack(*failure);
    co_return !failure;
}

} // namespace tinctoria
