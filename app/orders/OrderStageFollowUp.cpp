/*
 * Decides what follows a change of an order's stage, and words the notice for a painted order.
 */
#include "orders/OrderStageFollowUp.h"

#include "records/Order.h"

namespace tinctoria {

StageFollowUp stageFollowUp(const Order& current, OrderStatus changedTo, bool mayViewPrices)
{
    switch (changedTo) {
    case OrderStatus::painted:
        return StageFollowUp::paintedNotice;
    case OrderStatus::collected:
        // Own production has no payment step, and a viewer who may not see prices is not asked for
        // one.
        return !current.isInternal && mayViewPrices ? StageFollowUp::payment : StageFollowUp::none;
    case OrderStatus::accepted:
        return StageFollowUp::none;
    }
    return StageFollowUp::none;
}

QString paintedNotice(const Order& current, bool mayViewPrices)
{
    // Checked first, so own production never shows a cost, even to viewers who may see prices.
    if (current.isInternal)
        return QStringLiteral("Produkcja oznaczona jako pomalowana. Zużycie farby zapisano w magazynie.");
    if (mayViewPrices)
        return QStringLiteral("Koszty policzone: farba %1 zł.").arg(QString::number(current.powderCost, 'f', 2));
    return QStringLiteral("Zlecenie oznaczone jako pomalowane. Zużycie farby zapisano w magazynie.");
}

} // namespace tinctoria
