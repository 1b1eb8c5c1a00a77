#pragma once

#include "records/Order.h"

#include <QList>
#include <QString>

namespace tinctoria {

// What a customer's collected orders brought in and cost, in grosze. Internal production and orders not yet
// collected do not count. Computed when shown, never stored.
struct ProfitabilitySummary {
    int count = 0;
    qint64 revenueGrosze = 0;
    qint64 costsGrosze = 0;

    static ProfitabilitySummary of(const QList<Order>& orders);

    qint64 profitGrosze() const { return revenueGrosze - costsGrosze; }
    // (revenue − costs) / revenue × 100, or 0 without revenue.
    double marginPercent() const;

    bool operator==(const ProfitabilitySummary&) const = default;
};

enum class ProfitabilityTrend { up, down, none };

ProfitabilityTrend profitabilityTrend(const ProfitabilitySummary& summary);

// "Rentowność: <profit> zł • marża <margin>%", or the text for a customer without collected orders.
QString profitabilityLineText(const ProfitabilitySummary& summary);

// Grosze as złoty with a decimal point, exactly two decimals and no grouping: -1234.50.
QString plainAmount(qint64 grosze);

} // namespace tinctoria
