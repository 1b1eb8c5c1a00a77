#pragma once

class QWidget;

namespace tinctoria {

// A holder of the column that gives it the whole width up to `maxWidth` and keeps it in the middle beyond that, its
// top at the top. The column becomes the holder's child.
QWidget* centredColumn(QWidget* column, int maxWidth);

} // namespace tinctoria
