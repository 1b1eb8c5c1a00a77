/*
 * Builds the actions menu of one document, for the button here and for cards that have no button
 * widget of their own. Both ways go through fillDocumentActionsMenu(), which asks the register for
 * the entries and hands the chosen key back to its runCommand(). The button reuses one menu and
 * refills it in setDocument(), whereas popUpDocumentActions() makes a menu for a single showing.
 */
#include "register/ui/DocumentActionsMenu.h"

#include "base/StartDetached.h"
#include "register/InvoiceRegisterState.h"
#include "shell/ui/ModuleIcon.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>

namespace tinctoria {

void fillDocumentActionsMenu(QMenu* menu, InvoiceRegisterState& state, const Invoice& document)
{
    menu->clear();
    menu->setObjectName(QStringLiteral("invoice-actions-menu-") + document.id);
    // Icons are rendered for the menu's own pixel ratio, so that they stay sharp on scaled
    // screens.
    const qreal ratio = menu->devicePixelRatioF();
    QPointer<InvoiceRegisterState> register_ = &state;
    for (const RegisterActionItem& item : state.actionsMenu(document)) {
        QAction* action = menu->addAction(
            QIcon(QPixmap::fromImage(renderModuleIcon(registerActionIcon(item.key), 24, true, ratio))), item.label);
        action->setObjectName(QStringLiteral("invoice-action-") + item.key);
        // Each entry holds its own copy of the document, so the command runs on the document as it
        // was when the menu was filled. The register is held by a guarded pointer and a late click
        // does nothing once it is gone.
        QObject::connect(action, &QAction::triggered, menu, [register_, key = item.key, document] {
            if (register_)
                startDetached(register_->runCommand(key, document), register_.data());
        });
    }
    // Entries as tall as the menu's touch targets elsewhere.
    menu->setStyleSheet(QStringLiteral("QMenu { icon-size: 24px; }"
                                       "QMenu::item { min-height: 48px; padding: 0px 16px 0px 10px; }"
                                       "QMenu::icon { padding-left: 10px; }"));
}

void popUpDocumentActions(InvoiceRegisterState& state, const Invoice& document, QWidget* parent,
                          const QPoint& globalPosition)
{
    auto* menu = new QMenu(parent);
    fillDocumentActionsMenu(menu, state, document);
    // popup() returns at once, so the menu cannot be a local object; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

DocumentActionsButton::DocumentActionsButton(InvoiceRegisterState& state, QWidget* parent)
    : QToolButton(parent)
    , m_state(state)
{
    setText(QStringLiteral("Więcej"));
    setToolTip(QStringLiteral("Działania dokumentu"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMinimumSize(120, 36);
    // The expand arrow stands at the right of the caption, as on the cards.
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #DBE0E4; border-radius: 8px; background: #FFFFFF; padding: 0px 30px 0px 12px;"
        " font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 13px; }"
        "QToolButton:disabled { color: #9AA3AB; }"
        "QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; right: 10px; }"));
    setPopupMode(QToolButton::InstantPopup);
    setVisible(false);
    // setDocument() fills menu(), so the menu must exist from the start. The button owns it.
    setMenu(new QMenu(this));
}

// Visibility, entries and the enabled state are worked out only here, so this has to be called
// again when the document changes or the register starts or stops loading or acting.
void DocumentActionsButton::setDocument(const std::optional<Invoice>& document)
{
    m_document = document;
    setVisible(document.has_value());
    if (document)
        fillDocumentActionsMenu(menu(), m_state, *document);
    setObjectName(document ? QStringLiteral("invoice-actions-") + document->id : QStringLiteral("invoice-actions"));
    setEnabled(!m_state.acting() && !m_state.loading());
}

} // namespace tinctoria
