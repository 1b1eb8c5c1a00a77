/*
 * Makes a wrapping label or an endless progress bar, each owned by the given parent; the label's
 * role and object name are set only when not empty.
 */
#include "shell/ui/TextLabel.h"

#include <QLabel>
#include <QProgressBar>

namespace tinctoria {

QLabel* textLabel(const QString& text, QWidget* parent, const QString& role, const QString& objectName)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!role.isEmpty())
        label->setProperty("textRole", role);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QProgressBar* busyBar(const QString& objectName, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    // Equal minimum and maximum of 0 put a QProgressBar in its busy state, without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    return bar;
}

} // namespace tinctoria
