/*
 * Keeps a fixed set of command buttons and shows the ones that deskCommands() lists for the
 * selected document. The constructor creates a button per known key in display order; render()
 * relabels, enables and shows them, and a click goes to runCommand(), which asks deskCommands()
 * again before starting anything. The key string ties the three together: it names the button,
 * finds it in the hash and selects the command to run. In the purchases workspace the commands
 * give way to a note and a settings button.
 */
#include "register/ui/RegisterDeskPanel.h"

#include "base/StartDetached.h"
#include "invoices/ui/editor/EditorWidgets.h"
#include "register/DeskCommands.h"
#include "register/InvoiceRegisterState.h"
#include "register/ui/DocumentActionsMenu.h"
#include "shell/ui/ModuleIcon.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

RegisterDeskPanel::RegisterDeskPanel(InvoiceRegisterState& state, QWidget* parent)
    : QScrollArea(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("invoice-desk"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width is fixed and the horizontal scroll bar is off, so a label wider than the panel
    // would be cut; a column that is too tall scrolls vertically.
    setFixedWidth(panelWidth);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 12, 8);
    column->setSpacing(8);
    m_newDocument = new QPushButton(
        QIcon(QPixmap::fromImage(renderModuleIcon(QStringLiteral("new"), 26, true, devicePixelRatioF()))),
        QStringLiteral("Nowa faktura"), content);
    m_newDocument->setObjectName(QStringLiteral("invoice-desk-new"));
    m_newDocument->setProperty("variant", QStringLiteral("filled"));
    m_newDocument->setIconSize(QSize(26, 26));
    // The panel is passed as the context of the detached task, since the click handler returns at
    // once and has no result to wait for.
    connect(m_newDocument, &QPushButton::clicked, this, [this] { startDetached(m_state.startNewInvoice(), this); });
    column->addWidget(m_newDocument);
    m_caption = new QLabel(content);
    m_caption->setObjectName(QStringLiteral("invoice-desk-caption"));
    m_caption->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(m_caption);
    m_purchasesNote =
        new QLabel(QStringLiteral("Wybierz zakup z rejestru, aby otworzyć XML, płatności i historię."), content);
    m_purchasesNote->setObjectName(QStringLiteral("invoice-desk-purchases-note"));
    m_purchasesNote->setWordWrap(true);
    column->addWidget(m_purchasesNote);
    m_purchasesSettings = new QPushButton(
        QIcon(QPixmap::fromImage(renderModuleIcon(QStringLiteral("settings"), 20, true, devicePixelRatioF()))),
        QStringLiteral("Ustawienia faktur"), content);
    m_purchasesSettings->setObjectName(QStringLiteral("invoice-desk-settings"));
    m_purchasesSettings->setProperty("variant", QStringLiteral("text"));
    m_purchasesSettings->setIconSize(QSize(20, 20));
    connect(m_purchasesSettings, &QPushButton::clicked, this, &RegisterDeskPanel::invoiceSettingsRequested);
    column->addWidget(m_purchasesSettings, 0, Qt::AlignLeft);
    m_commands = new QVBoxLayout;
    m_commands->setSpacing(2);
    column->addLayout(m_commands);
    // Every command the column can list, in its order; render() shows those of the selected document.
    for (const char* name : {"view", "history", "edit", "pay", "ledger", "pdf", "print", "copy", "correct", "advance",
                             "final", "ksef_send", "ksef"}) {
        const QString key = QString::fromLatin1(name);
        // Dividers go before these two keys, which splits the 13 commands into groups of 5 ("view"
        // to "ledger"), 6 ("pdf" to "final") and 2. A new key must be added to the list at its
        // place on screen, because render() skips a command that has no button.
        if (key == u"pdf" || key == u"ksef_send") {
            QFrame* divider = editorDivider(content);
            m_dividers.insert(key, divider);
            m_commands->addWidget(divider);
        }
        auto* button = new QPushButton(content);
        button->setObjectName(QStringLiteral("desk-command-") + key);
        button->setProperty("variant", QStringLiteral("text"));
        button->setIconSize(QSize(26, 26));
        // The longest labels ("Historia dokumentu", "Sprawdź / eksportuj XML") fit the panel beside their icon.
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 2px; font-size: 12px; }"));
        // The key is captured by value: it is local to the loop pass and gone by the time of the
        // click.
        connect(button, &QPushButton::clicked, this, [this, key] { runCommand(key); });
        m_commandButtons.insert(key, button);
        m_commands->addWidget(button);
    }
    m_actions = new DocumentActionsButton(state, content);
    column->addWidget(m_actions, 0, Qt::AlignLeft);
    column->addWidget(editorDivider(content));
    auto* environment = new QLabel(QStringLiteral("KSeF produkcyjny"), content);
    environment->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(environment);
    column->addStretch(1);
    setWidget(content);
}

// Reads the selection and the command list afresh at the click instead of trusting what was last
// drawn, since both may have changed since render(). With no selection, or a command no longer
// available, the click does nothing.
void RegisterDeskPanel::runCommand(const QString& key)
{
    const std::optional<Invoice> selected = m_state.selectedDocument();
    if (!selected)
        return;
    // The command runs only while the column offers it, as the document's menu would.
    for (const DeskCommand& command : deskCommands(m_state, selected)) {
        if (command.key == key && command.available) {
            // "history" has its own button and its own availability check but runs as "view"; the
            // other keys are passed on unchanged.
            startDetached(m_state.runCommand(key == u"history" ? QStringLiteral("view") : key, *selected), this);
            return;
        }
    }
}

// Call again when the selection, the workspace or the state's acting flag changes. The selected
// document may be empty; deskCommands() is still asked then, so it decides what the column lists
// without one.
void RegisterDeskPanel::render(const std::optional<Invoice>& selected)
{
    const bool purchases = m_state.workspace() == registerViewValues::purchasesWorkspace();
    m_newDocument->setEnabled(m_state.canStartNewDocument());
    m_caption->setText(purchases ? QStringLiteral("FAKTURY ZAKUPOWE") : QStringLiteral("WYBRANY DOKUMENT"));
    m_purchasesNote->setVisible(purchases);
    m_purchasesSettings->setVisible(purchases);
    m_purchasesSettings->setEnabled(!m_state.acting());
    // The purchases workspace hands the menu no document, even if one is selected, in line with
    // the hidden command buttons.
    m_actions->setDocument(purchases ? std::nullopt : selected);
    // Hiding the buttons first matters: a command listed for the previous document but not for
    // this one would otherwise stay visible. It also means the early return for purchases leaves
    // none of them showing.
    for (QWidget* widget : std::as_const(m_commandButtons))
        widget->setVisible(false);
    for (QWidget* widget : std::as_const(m_dividers))
        widget->setVisible(!purchases);
    if (purchases)
        return;
    const qreal ratio = devicePixelRatioF();
    for (const DeskCommand& command : deskCommands(m_state, selected)) {
        QPushButton* button = m_commandButtons.value(command.key);
        if (!button)
            continue;
        button->setText(command.label);
        // A greyed icon for a command that cannot run; drawn again only when it changes.
        const QString face = command.iconKey + (command.available ? QStringLiteral(":on") : QStringLiteral(":off"));
        // The last drawn face is kept on the button as a property. For an icon key "pdf" it goes
        // from "pdf:on" to "pdf:off" when the command becomes unavailable, and that difference
        // triggers the redraw. Before the first draw the property reads as an empty string, which
        // matches no face, so the icon gets drawn then.
        if (button->property("iconFace").toString() != face) {
            button->setProperty("iconFace", face);
            button->setIcon(QIcon(QPixmap::fromImage(renderModuleIcon(command.iconKey, 26, command.available, ratio))));
        }
        button->setEnabled(command.available);
        button->setToolTip(command.tooltip);
        button->setVisible(true);
    }
}

} // namespace tinctoria
