#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tinctoria {

// The order screens' own line icons (":/icons/orders/<name>.svg"), drawn like the application's icons.
QIcon orderIcon(const QString& name, const QColor& color);
QPixmap orderIconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

} // namespace tinctoria
