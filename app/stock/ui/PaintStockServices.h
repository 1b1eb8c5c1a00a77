#pragma once
// What the paint stock page needs beyond the store: the picture picker of this device for colour samples and what
// the stocktakes need.

#include "records/PickedPhoto.h"
#include "stock/ui/StocktakeServices.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tinctoria {

struct PaintStockServices {
    // One chosen picture, none when the user cancelled; fails when it cannot be read. Missing: no picking.
    std::function<QCoro::Task<std::optional<PickedPhoto>>()> pickImage;
    // The stocktakes opened from "Remanent".
    StocktakeServices stocktake;
};

} // namespace tinctoria
