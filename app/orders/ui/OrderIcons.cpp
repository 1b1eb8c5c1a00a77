#include "orders/ui/OrderIcons.h"

#include "shell/ui/AppIcons.h"

// The resources of a static library have to be registered by hand, outside any namespace.
static void initOrderResources() { Q_INIT_RESOURCE(orders); }

namespace tinctoria {

namespace {

QString resourceName(const QString& name)
{
    static const bool registered = [] {
        initOrderResources();
        return true;
    }();
    Q_UNUSED(registered);
    return QStringLiteral("orders/") + name;
}

} // namespace

QIcon orderIcon(const QString& name, const QColor& color) { return appIcon(resourceName(name), color); }

QPixmap orderIconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    return iconPixmap(resourceName(name), color, size, devicePixelRatio);
}

} // namespace tinctoria
