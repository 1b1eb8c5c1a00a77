#pragma once

#include "invoices/model/Invoice.h"

#include <QToolButton>

class QMenu;
class QPoint;

namespace tinctoria {

class InvoiceRegisterState;

// Fills the document's "Więcej" menu: one entry per action its kind and state offer, each with its icon, running
// the action through the register's command runner.
void fillDocumentActionsMenu(QMenu* menu, InvoiceRegisterState& state, const Invoice& document);
// Opens that menu at a point of the screen (a card's "Więcej", drawn by the list) and deletes it once closed.
void popUpDocumentActions(InvoiceRegisterState& state, const Invoice& document, QWidget* parent,
                          const QPoint& globalPosition);

// "Więcej" with an expand arrow and the tooltip "Działania dokumentu": the document's menu, keyed
// "invoice-actions-<id>", enabled while the register neither loads nor acts.
class DocumentActionsButton : public QToolButton {
    Q_OBJECT
public:
    DocumentActionsButton(InvoiceRegisterState& state, QWidget* parent = nullptr);

    // The document the menu is for, as it stands now; none hides the button.
    void setDocument(const std::optional<Invoice>& document);

private:
    InvoiceRegisterState& m_state;
    std::optional<Invoice> m_document;
};

} // namespace tinctoria
