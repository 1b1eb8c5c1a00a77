#pragma once

#include "base/Json.h"
#include "invoices/model/Invoice.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace tinctoria {

class InvoiceRegisterStateBase;

// What the recurring invoices dialog needs of the register beyond its settings: the company, its documents when
// the dialog opened, a reload of the register and its floating message.
struct RecurringInvoicesContext {
    QString companyId;
    QList<Invoice> documents;
    std::function<QCoro::Task<void>()> reloadRegister;
    std::function<void(const QString&)> showSnack;
};

// The "Faktury cykliczne — szkice do sprawdzenia" dialog's list of cycles, a copy of the held settings'
// "recurringInvoices" changed only in the dialog until "Zapisz cykle" or "Przygotuj szkic" stores it, and the
// register's issued plain invoices that can repeat.
class RecurringInvoicesState : public QObject {
    Q_OBJECT
public:
    RecurringInvoicesState(InvoiceRegisterStateBase& register_, RecurringInvoicesContext context,
                           QObject* parent = nullptr);

    // The invoices that can repeat, in register order.
    const QList<Invoice>& candidates() const noexcept { return m_candidates; }
    // The candidates no cycle repeats yet.
    QList<Invoice> uncoveredCandidates() const;
    const QList<Json>& cycles() const noexcept { return m_cycles; }
    bool busy() const noexcept { return m_busy; }

    void addCycle(const Invoice& source);
    void removeCycle(qsizetype index);
    // 1, 3 or 12.
    void setMonths(qsizetype index, int months);
    void setPaused(qsizetype index, bool paused);

    // "Zapisz cykle": true once stored (the dialog closes); a failure is shown as a floating message.
    QCoro::Task<bool> save();
    // "Przygotuj szkic": the cycle's draft on the register, made once however often this runs, then the cycle
    // moves on to its next date. A failure is shown as a floating message.
    QCoro::Task<void> prepareDraft(qsizetype index);

signals:
    void changed();

private:
    Json patchOf(const QList<Json>& cycles) const;

    InvoiceRegisterStateBase& m_register;
    RecurringInvoicesContext m_context;
    QList<Invoice> m_candidates;
    QList<Json> m_cycles;
    bool m_busy = false;
};

} // namespace tinctoria
