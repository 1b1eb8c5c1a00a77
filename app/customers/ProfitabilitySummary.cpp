/*
 * Sums a customer's orders into integer totals and words them as one line. Profit, margin and
 * trend are derived from the totals on each call, so they cannot disagree with them.
 */
#include "customers/ProfitabilitySummary.h"

#include "base/MoneyUnits.h"
#include "records/OrderSettlementCost.h"

#include <cmath>
#include <cstdlib>

namespace tinctoria {

ProfitabilitySummary ProfitabilitySummary::of(const QList<Order>& orders)
{
    ProfitabilitySummary summary;
    for (const Order& order : orders) {
        if (order.status != OrderStatus::collected || order.isInternal)
            continue;
        ++summary.count;
        // Each order is rounded to whole grosze before it is added, so the sums are exact
        // integers.
        summary.revenueGrosze += moneyToMinorUnits(order.revenueGross);
        summary.costsGrosze += settlementCostGrosze(order);
    }
    return summary;
}

double ProfitabilitySummary::marginPercent() const
{
    // Avoids a division by zero, and gives 0 for a negative revenue too.
    if (revenueGrosze <= 0)
        return 0.0;
    // Revenue 20000 and costs 15000 leave a profit of 5000, a margin of 25.0.
    return static_cast<double>(profitGrosze()) / static_cast<double>(revenueGrosze) * 100.0;
}

ProfitabilityTrend profitabilityTrend(const ProfitabilitySummary& summary)
{
    if (summary.count == 0)
        return ProfitabilityTrend::none;
    // Breaking even counts as up.
    return summary.profitGrosze() >= 0 ? ProfitabilityTrend::up : ProfitabilityTrend::down;
}

QString plainAmount(qint64 grosze)
{
    // The sign is written separately because -50 / 100 is 0 and would lose it; -50 gives "-0.50".
    // The fraction is padded, so 5 gives "0.05".
    const qint64 whole = std::llabs(grosze) / 100;
    const qint64 fraction = std::llabs(grosze) % 100;
    return (grosze < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + QLatin1Char('.')
           + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
}

QString profitabilityLineText(const ProfitabilitySummary& summary)
{
    switch (profitabilityTrend(summary)) {
    case ProfitabilityTrend::none:
        return QStringLiteral("Rentowność: brak odebranych zleceń");
    case ProfitabilityTrend::up:
    case ProfitabilityTrend::down:
        break;
    }
    // QString::number never groups thousands and always writes a decimal point; -0.0 would print "-0.0".
    double margin = summary.marginPercent();
    // 0.05 is half of the one decimal printed: -0.04 becomes 0.0, while -0.06 stays and prints as
    // -0.1.
    if (std::abs(margin) < 0.05)
        margin = 0.0;
    return QStringLiteral("Rentowność: ") + plainAmount(summary.profitGrosze()) + QStringLiteral(" zł • marża ")
           + QString::number(margin, 'f', 1) + QLatin1Char('%');
}

} // namespace tinctoria
