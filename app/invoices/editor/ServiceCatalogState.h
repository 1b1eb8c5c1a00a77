#pragma once

#include "invoices/model/InvoiceLine.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

class InvoiceRegisterStateBase;

// The working list of the "Katalog usług i cen" dialog, alive while the dialog is open: read from the settings the
// register holds, changed entry by entry, and stored as the settings' "serviceCatalog" only by save(). Entries the
// line reader cannot read are left out, as the editor leaves them out of its choices.
class ServiceCatalogState : public QObject {
    Q_OBJECT
public:
    ServiceCatalogState(InvoiceRegisterStateBase& register_, std::function<void(const QString&)> showSnack,
                        QObject* parent = nullptr);

    const QList<InvoiceLine>& entries() const noexcept { return m_entries; }
    const QString& search() const noexcept { return m_search; }
    void setSearch(const QString& text);
    // Positions in entries() of the entries whose name contains the search text, letter case aside, in list order.
    QList<qsizetype> visibleEntries() const;
    bool saving() const noexcept { return m_saving; }

    void remove(qsizetype index);
    // A new entry goes to the end; an edited one replaces the entry at its position.
    void put(std::optional<qsizetype> index, InvoiceLine entry);

    // "Zapisz katalog": true once the list is stored; a failure is shown as a floating message and the list stays.
    QCoro::Task<bool> save();

signals:
    void changed();

private:
    InvoiceRegisterStateBase& m_register;
    std::function<void(const QString&)> m_showSnack;
    QList<InvoiceLine> m_entries;
    QString m_search;
    bool m_saving = false;
};

} // namespace tinctoria
