/*
 * Makes wrapping labels that get a name or a role only when one is given, and empties layouts.
 */
#include "purchases/ui/PurchaseUiText.h"

#include <QLabel>
#include <QLayout>

namespace tinctoria {

QLabel* purchaseText(const QString& text, QWidget* parent, const QString& name, const QString& role)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    if (!role.isEmpty())
        label->setProperty("textRole", role);
    return label;
}

void clearPurchaseLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted; for a spacer the widget is
        // null and that delete does nothing.
        delete item->widget();
        delete item;
    }
}

} // namespace tinctoria
