/*
 * Adapts a switch tile to a plain callback, which runs on switched and therefore not on setOn. The
 * title is part of the object name, so rewording it also changes lookups.
 */
#include "orders/ui/pricing/WheelServiceOptions.h"

namespace tinctoria {

WheelServiceOptions::WheelServiceOptions(const QString& title, const QString& subtitle, const QString& iconName,
                                         bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : SwitchTile(QStringLiteral("wheel-service-") + title, iconName, title, subtitle, value, parent)
{
    connect(this, &SwitchTile::switched, this, [onChanged = std::move(onChanged)](bool on) {
        if (onChanged)
            onChanged(on);
    });
}

} // namespace tinctoria
