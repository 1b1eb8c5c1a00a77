#pragma once

#include "records/Order.h"

#include <QtGlobal>

namespace tinctoria {

// The settled cost of one order in grosze: powder, labour and other costs each rounded to whole grosze before they
// are added, so 0.125 + 0.125 zł counts as 26 grosze. The energy cost takes no part.
qint64 settlementCostGrosze(const Order& order);

// The same cost in złoty.
double settlementCostTotal(const Order& order);

} // namespace tinctoria
