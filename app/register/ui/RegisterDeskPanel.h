#pragma once

#include "invoices/model/Invoice.h"

#include <QScrollArea>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class DocumentActionsButton;
class InvoiceRegisterState;

// The desk's side panel, left of the table: "Nowa faktura", what the panel is about ("WYBRANY DOKUMENT", or
// "FAKTURY ZAKUPOWE" in the purchases workspace), the commands of the selected document with its "Więcej" menu,
// and the environment it works in.
class RegisterDeskPanel : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int panelWidth = 204;

    RegisterDeskPanel(InvoiceRegisterState& state, QWidget* parent = nullptr);

    void render(const std::optional<Invoice>& selected);
    // Where the document's commands go, between the caption and its "Więcej".
    QVBoxLayout* commandsLayout() const { return m_commands; }

private:
    InvoiceRegisterState& m_state;
    QPushButton* m_newDocument;
    QLabel* m_caption;
    QLabel* m_purchasesNote;
    QVBoxLayout* m_commands;
    DocumentActionsButton* m_actions;
};

} // namespace tinctoria
