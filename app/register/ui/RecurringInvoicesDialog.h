#pragma once

#include <QCoroTask>
#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class InvoiceRegisterStateBase;
class RecurringInvoicesState;
struct RecurringInvoicesContext;

// "Faktury cykliczne — szkice do sprawdzenia": the cycles that repeat issued plain invoices, each preparing its next
// draft on request, and the invoices that could start one. Controls carry the cycle's position
// ("recurring-prepare-0" …) or the candidate's id ("recurring-add-<id>").
class RecurringInvoicesDialog : public QDialog {
    Q_OBJECT
public:
    RecurringInvoicesDialog(InvoiceRegisterStateBase& register_, RecurringInvoicesContext context,
                            QWidget* parent = nullptr);

    RecurringInvoicesState& state() const { return *m_state; }

    void reject() override;

private:
    void render();
    void renderRows();
    QCoro::Task<void> save();

    RecurringInvoicesState* m_state;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    QPushButton* m_save;
    bool m_rowsPending = false;
};

// Shows the dialog over `parent` and completes when it has closed.
QCoro::Task<void> openRecurringInvoicesDialog(QWidget* parent, InvoiceRegisterStateBase& register_,
                                              RecurringInvoicesContext context);

} // namespace tinctoria
