#pragma once

#include "invoices/model/Invoice.h"

#include <QObject>

#include <functional>
#include <optional>

class QToolButton;
class QWidget;

namespace tinctoria {

class InvoiceRegisterState;

// The document's actions of payments, refunds and advances: a "Działania dokumentu" button for the selected row,
// whose menu is built each time it opens from the document as the register holds it now. Entries are
// "invoice-action-<key>".
class DocumentCommandsMenu : public QObject {
    Q_OBJECT
public:
    DocumentCommandsMenu(InvoiceRegisterState& state, std::function<std::optional<Invoice>()> selected,
                         QWidget* parent);

    QToolButton* button() const { return m_button; }
    // Usable while the register is idle and the selected document offers an entry.
    void render();

private:
    void fill();

    InvoiceRegisterState& m_state;
    std::function<std::optional<Invoice>()> m_selected;
    QToolButton* m_button;
};

} // namespace tinctoria
