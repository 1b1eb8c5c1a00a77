/*
 * Wraps a widget in a row that caps its width and centres it.
 */
#include "shell/ui/CentredColumn.h"

#include <QHBoxLayout>
#include <QWidget>

namespace tinctoria {

QWidget* centredColumn(QWidget* column, int maxWidth)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With a factor of 0 the sides yield to the column, and share only the width beyond its
    // maximum.
    row->addStretch(0);
    row->addWidget(column, 1, Qt::AlignTop);
    row->addStretch(0);
    return holder;
}

} // namespace tinctoria
