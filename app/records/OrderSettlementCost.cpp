/*
 * Adds the three rounded costs as integers, so the total in złoty comes from a single division: 26
 * grosze become 0.26.
 */
#include "records/OrderSettlementCost.h"

#include "base/MoneyUnits.h"

namespace tinctoria {

qint64 settlementCostGrosze(const Order& order)
{
    return moneyToMinorUnits(order.powderCost) + moneyToMinorUnits(order.laborCost)
           + moneyToMinorUnits(order.otherCost);
}

double settlementCostTotal(const Order& order) { return static_cast<double>(settlementCostGrosze(order)) / 100.0; }

} // namespace tinctoria
