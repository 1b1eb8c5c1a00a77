/*
 * Keeps one button with a menu of money actions for the row selected in the register. The
 * selection is not stored: the m_selected callback is asked each time, by render() for the
 * button's state and by fill() for the entries. A chosen entry goes to the register's runCommand()
 * with the document found again by its id, so a menu left open does not act on an old copy.
 */
#include "register/ui/DocumentCommandsMenu.h"

#include "base/StartDetached.h"
#include "register/InvoiceRegisterState.h"
#include "register/RegisterDocumentCommands.h"
#include "shell/ui/ModuleIcon.h"

#include <QMenu>
#include <QToolButton>

namespace tinctoria {

DocumentCommandsMenu::DocumentCommandsMenu(InvoiceRegisterState& state,
                                           std::function<std::optional<Invoice>()> selected, QWidget* parent)
    : QObject(parent)
    , m_state(state)
    , m_selected(std::move(selected))
    , m_button(new QToolButton(parent))
{
    m_button->setObjectName(QStringLiteral("invoice-register-actions"));
    m_button->setText(QStringLiteral("Więcej"));
    m_button->setToolTip(QStringLiteral("Działania dokumentu"));
    m_button->setAccessibleName(QStringLiteral("Działania dokumentu"));
    m_button->setIcon(moduleButtonIcon(QStringLiteral("wallet"), 24, parent));
    m_button->setIconSize(QSize(24, 24));
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setMinimumHeight(44);
    m_button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_button);
    menu->setProperty("menuRole", QStringLiteral("register"));
    m_button->setMenu(menu);
    // Refilling just before the menu opens picks up a selection or document that changed since the
    // last render().
    connect(m_button->menu(), &QMenu::aboutToShow, this, &DocumentCommandsMenu::fill);
}

void DocumentCommandsMenu::fill()
{
    QMenu* menu = m_button->menu();
    menu->clear();
    const std::optional<Invoice> document = m_selected();
    // Returning after clear() leaves the menu empty, so entries of the former selection cannot be
    // chosen.
    if (!document)
        return;
    for (const RegisterMenuEntry& entry : documentMoneyCommands(*document, m_state.proformaSettledAmount(*document))) {
        QAction* action = menu->addAction(moduleButtonIcon(registerActionIcon(entry.key), 24, m_button), entry.label);
        action->setObjectName(QStringLiteral("invoice-action-") + entry.key);
        // Only the key and the id are captured; the document itself is looked up on the click.
        connect(action, &QAction::triggered, this, [this, key = entry.key, id = document->id] {
            // The register may have become busy after the menu opened, which the button's disabled
            // state does not cover. A click then does nothing, as it does when the id is no longer
            // among the documents.
            if (m_state.acting() || m_state.loading())
                return;
            // The document as the register holds it when the entry is chosen.
            for (const Invoice& current : m_state.documents()) {
                if (current.id == id) {
                    startDetached(m_state.runCommand(key, current), this);
                    return;
                }
            }
        });
    }
}

void DocumentCommandsMenu::render()
{
    const std::optional<Invoice> document = m_selected();
    const bool offered =
        document && !documentMoneyCommands(*document, m_state.proformaSettledAmount(*document)).isEmpty();
    m_button->setEnabled(!m_state.acting() && !m_state.loading() && offered);
    // Filled here too, so the entries match the button's state before the menu is first opened.
    fill();
}

} // namespace tinctoria
