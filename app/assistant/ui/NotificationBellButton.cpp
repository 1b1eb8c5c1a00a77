/*
 * Shows a bell button whose text is the model's unread count. The model's changed signal leads to
 * render(), which reads the count afresh, so the button keeps no number of its own; a click only
 * shows a notice.
 */
#include "assistant/ui/NotificationBellButton.h"

#include "shell/BrandColors.h"
#include "shell/NotificationBellModel.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/SnackBar.h"

namespace tinctoria {

NotificationBellButton::NotificationBellButton(NotificationBellModel& model, QWidget* parent)
    : QPushButton(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("notification-bell"));
    setAccessibleName(QStringLiteral("Powiadomienia"));
    setToolTip(QStringLiteral("Powiadomienia"));
    setIcon(appIcon(QStringLiteral("bell"), colors::primary));
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 24px; "
                                 "min-width: 48px; min-height: 48px; padding: 0px; } QPushButton:hover { "
                                 "background: rgba(22, 86, 232, 38); }"));
    connect(&m_model, &NotificationBellModel::changed, this, &NotificationBellButton::render);
    connect(this, &QPushButton::clicked, this,
            [this] { showSnackBar(this, QStringLiteral("Ta część programu jest w przygotowaniu.")); });
    // The signal reports later changes only, so the count that exists already is drawn here.
    render();
}

void NotificationBellButton::render()
{
    const int unread = m_model.unreadCount();
    // A count of 3 shows "3"; at zero the text is emptied, which leaves the icon alone and clears
    // an earlier number.
    setText(unread > 0 ? QString::number(unread) : QString());
}

} // namespace tinctoria
