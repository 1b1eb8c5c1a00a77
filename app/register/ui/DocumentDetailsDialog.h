#pragma once

#include "base/Json.h"
#include "invoices/model/Invoice.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

namespace tinctoria {

class InvoiceRegisterState;

// The details of one document: buyer, dates, deadline, lines, sums, related documents, its e-invoicing state with
// the way to the send and status panel, its history and its payments; "Zamknij" closes it.
class DocumentDetailsDialog : public QDialog {
    Q_OBJECT
public:
    DocumentDetailsDialog(InvoiceRegisterState& state, Invoice document, const QList<Json>& history,
                          QWidget* parent = nullptr);

    // "Wysyłka, status i UPO" was chosen: the register opens the send panel once the dialog has closed.
    bool sendPanelChosen() const noexcept { return m_sendPanelChosen; }

private:
    bool m_sendPanelChosen = false;
};

// Shows the dialog over `parent`, completes when it has closed, and then opens the send panel when it was chosen.
QCoro::Task<void> showDocumentDetails(QWidget* parent, InvoiceRegisterState& state, Invoice document,
                                      QList<Json> history);

} // namespace tinctoria
