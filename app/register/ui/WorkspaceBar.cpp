/*
 * Builds a sideways-scrolling row of checkable buttons, one per workspace name, and marks the one
 * its owner names. A click only emits chosen(); the mark moves when setCurrent() is called, so the
 * owner alone decides which workspace is current. Until that first call no button is marked. Both
 * setCurrent() and button() find the buttons by workspace name in m_buttons.
 */
#include "register/ui/WorkspaceBar.h"

#include "shell/ui/ButtonCaption.h"
#include "shell/ui/ModuleIcon.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>

namespace tinctoria {

namespace {

// Compares the exact Polish caption, so a renamed workspace must be changed here too; "Sprzedaż"
// has no case of its own and takes the final "invoice" icon.
QString iconOfWorkspace(const QString& workspace)
{
    if (workspace == u"Zakupy")
        return QStringLiteral("purchase");
    if (workspace == u"Proformy")
        return QStringLiteral("proforma");
    if (workspace == u"Zaliczki i rozliczenia")
        return QStringLiteral("advance");
    if (workspace == u"Korekty")
        return QStringLiteral("correction");
    return QStringLiteral("invoice");
}

} // namespace

const QStringList& WorkspaceBar::shownWorkspaces()
{
    // "Zakupy" joins the row with the purchases tab it opens.
    static const QStringList workspaces{QStringLiteral("Sprzedaż"), QStringLiteral("Proformy"),
                                        QStringLiteral("Zaliczki i rozliczenia"), QStringLiteral("Korekty")};
    return workspaces;
}

WorkspaceBar::WorkspaceBar(Style style, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(style == Style::chips ? QStringLiteral("invoice-workspace-chips")
                                        : QStringLiteral("invoice-workspace-tabs"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style == Style::chips ? 8 : 0);
    if (style == Style::tabs) {
        // The transparent 3px bottom border holds the place of the coloured one, so a caption does
        // not shift when its tab becomes current.
        row->setStyleSheet(QStringLiteral(
            "QPushButton[registerTab=\"true\"] { border: none; border-bottom: 3px solid transparent;"
            " border-radius: 0px; background: transparent; font-family: \"TinctoriaSegoe\"; font-weight: 400;"
            " min-height: 44px; padding: 0px 14px; }"
            "QPushButton[registerTab=\"true\"]:checked { background: #FFFFFF; border-bottom-color: #1656E8;"
            " font-family: \"TinctoriaSegoeBold\"; font-weight: 700; }"
            "QPushButton[registerTab=\"true\"]:hover:!checked { background: rgba(22, 86, 232, 20); }"));
    }
    for (const QString& workspace : shownWorkspaces()) {
        auto* button = new QPushButton(workspace, row);
        button->setObjectName(QStringLiteral("workspace-") + workspace);
        button->setCheckable(true);
        button->setIcon(
            QIcon(QPixmap::fromImage(renderModuleIcon(iconOfWorkspace(workspace), 20, true, devicePixelRatioF()))));
        button->setIconSize(QSize(20, 20));
        keepCaptionWhole(button);
        // Style sheets do not re-evaluate a property selector when the property changes later, so
        // it is set while the button is being built.
        if (style == Style::chips)
            button->setProperty("variant", QStringLiteral("chip"));
        else
            button->setProperty("registerTab", true);
        connect(button, &QPushButton::clicked, this, [this, button, workspace] {
            // The current one stays marked until the register says otherwise.
            button->setChecked(!button->isChecked());
            emit chosen(workspace);
        });
        layout->addWidget(button);
        m_buttons.insert(workspace, button);
    }
    layout->addStretch(1);
    setWidget(row);
    setFixedHeight(style == Style::chips ? 46 : 58);
}

void WorkspaceBar::setCurrent(const QString& workspace)
{
    // A name without a button, such as "Zakupy", clears the mark from the whole row.
    for (auto it = m_buttons.constBegin(); it != m_buttons.constEnd(); ++it) {
        const bool current = it.key() == workspace;
        if (it.value()->isChecked() == current)
            continue;
        it.value()->setChecked(current);
        // The event's state names what changed, not its new value, so checked is true for the
        // button losing the mark as well as for the one gaining it. Moving from "Proformy" to
        // "Korekty" sends two events.
        QAccessibleStateChangeEvent event(it.value(), [] {
            QAccessible::State state;
            state.checked = true;
            return state;
        }());
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace tinctoria
