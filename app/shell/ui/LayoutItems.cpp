/*
 * Empties a layout so that its list can be built again.
 */
#include "shell/ui/LayoutItems.h"

#include <QLayout>
#include <QWidget>

namespace tinctoria {

void deleteLayoutItems(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Null for a spacer, where the delete does nothing.
        delete item->widget();
        delete item;
    }
}

} // namespace tinctoria
