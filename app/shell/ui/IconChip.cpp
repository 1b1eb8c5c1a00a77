/*
 * Puts a small white icon and a label side by side in a rounded frame that carries its own style
 * sheet.
 */
#include "shell/ui/IconChip.h"

#include "shell/ui/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tinctoria {

IconChip::IconChip(const QString& iconName, const QString& label, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("icon-chip"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Labels are frames too, so the fill is bound to the object name; otherwise the icon and the
    // text would each get a background of their own.
    setStyleSheet(QStringLiteral("QFrame#icon-chip { background: rgba(219, 224, 228, 77); border-radius: 8px; } "
                                 "QLabel { color: #FFFFFF; background: transparent; }"));
    // The chip may shrink but is not stretched beyond its content, and its height stays fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(7);
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(iconName, Qt::white, 16, devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto* text = new QLabel(label, this);
    text->setObjectName(QStringLiteral("icon-chip-label"));
    layout->addWidget(text, 1, Qt::AlignVCenter);
}

} // namespace tinctoria
