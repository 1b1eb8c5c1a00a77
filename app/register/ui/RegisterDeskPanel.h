#pragma once

#include "invoices/model/Invoice.h"

#include <QHash>
#include <QScrollArea>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class DocumentActionsButton;
class InvoiceRegisterState;

// The desk's side panel, left of the table: "Nowa faktura", what the panel is about ("WYBRANY DOKUMENT", or
// "FAKTURY ZAKUPOWE" in the purchases workspace), the commands of the selected document with its "Więcej" menu (in
// the purchases workspace a note on opening a purchase and the invoice settings instead), and the environment it
// works in.
class RegisterDeskPanel : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int panelWidth = 204;

    RegisterDeskPanel(InvoiceRegisterState& state, QWidget* parent = nullptr);

    void render(const std::optional<Invoice>& selected);
    QPushButton* commandButton(const QString& key) const { return m_commandButtons.value(key); }
    // Where the document's commands go, between the caption and its "Więcej".
    QVBoxLayout* commandsLayout() const { return m_commands; }

signals:
    // "Ustawienia faktur" of the purchases workspace.
    void invoiceSettingsRequested();

private:
    void runCommand(const QString& key);

    InvoiceRegisterState& m_state;
    QPushButton* m_newDocument;
    QLabel* m_caption;
    QLabel* m_purchasesNote;
    QPushButton* m_purchasesSettings;
    QVBoxLayout* m_commands;
    // The command buttons ("desk-command-<key>") and the dividers above the groups, by key.
    QHash<QString, QPushButton*> m_commandButtons;
    QHash<QString, QWidget*> m_dividers;
    DocumentActionsButton* m_actions;
};

} // namespace tinctoria
