/*
 * Builds a tool button whose popup menu is filled once, in the constructor, from
 * invoiceToolsMenuEntries(). Choosing an entry hands its key to the runTool callback, so the work
 * itself belongs to whoever supplied the callback.
 */
#include "register/ui/RegisterToolsButton.h"

#include "register/InvoiceToolsMenu.h"
#include "shell/ui/ModuleIcon.h"

#include <QMenu>
#include <QPixmap>

namespace tinctoria {

RegisterToolsButton::RegisterToolsButton(std::function<void(const QString&)> runTool, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("invoice-register-tools"));
    setIcon(QIcon(QPixmap::fromImage(renderModuleIcon(QStringLiteral("stock"), 24, true, devicePixelRatioF()))));
    setIconSize(QSize(24, 24));
    setMinimumSize(44, 44);
    setAutoRaise(true);
    setToolTip(QStringLiteral("Narzędzia fakturowania"));
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    for (const RegisterActionItem& entry : invoiceToolsMenuEntries()) {
        QAction* action = menu->addAction(entry.label);
        action->setObjectName(QStringLiteral("invoice-tool-") + entry.key);
        // The handler keeps its own copies of the callback and the key, because it runs long after
        // the loop and the constructor's parameters are gone.
        connect(action, &QAction::triggered, this, [runTool, key = entry.key] { runTool(key); });
    }
    setMenu(menu);
}

} // namespace tinctoria
