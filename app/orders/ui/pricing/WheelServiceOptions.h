#pragma once
// The on/off tile of one rim renovation service (stripping, CNC turning, colour painting), covered by the rim price.
// Found as "wheel-service-<title>".

#include "orders/ui/pricing/SwitchTile.h"

#include <functional>

namespace tinctoria {

class WheelServiceOptions : public SwitchTile {
    Q_OBJECT
public:
    WheelServiceOptions(const QString& title, const QString& subtitle, const QString& iconName, bool value,
                        std::function<void(bool)> onChanged, QWidget* parent = nullptr);
};

} // namespace tinctoria
