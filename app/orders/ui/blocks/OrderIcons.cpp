#include "orders/ui/blocks/OrderIcons.h"

#include "shell/ui/AppIcons.h"

namespace tinctoria {

namespace {

// Drawn from the one icon folder, where the order screens keep their own drawings under "orders/".
QString resourceName(const QString& name) { return QStringLiteral("orders/") + name; }

} // namespace

QIcon orderIcon(const QString& name, const QColor& color) { return appIcon(resourceName(name), color); }

QPixmap orderIconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    return iconPixmap(resourceName(name), color, size, devicePixelRatio);
}

} // namespace tinctoria
