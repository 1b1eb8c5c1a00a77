#pragma once
// What follows a stage change that went through: the notice after painting and whether the payment opens.

#include "records/NamedEnums.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct Order;

enum class StageFollowUp { none, paintedNotice, payment };

// After "painted": the notice; after "collected": the payment for an order that is not internal production, and only
// for a member who may see prices (the payment dialog is all prices); nothing otherwise.
StageFollowUp stageFollowUp(const Order& current, OrderStatus changedTo, bool mayViewPrices);

// The notice after painting, from the order as the store holds it afterwards.
QString paintedNotice(const Order& current, bool mayViewPrices);

} // namespace tinctoria
