/*
 * Composes the card texts for shift reports and stoppages from their records. The stoppage card
 * takes its station name from the store and its length from downtimeMinutes, and it is still built
 * when either is missing.
 */
#include "production/centre/ShiftLog.h"

#include "store/ProductionStore.h"

namespace tinctoria {

CentreCardText shiftCardText(const ProductionRecord& report)
{
    return {formatProductionDate(report.date("day")) + QStringLiteral(" • ") + report.text("name"),
            report.text("author") + QLatin1Char('\n') + report.text("notes") + QStringLiteral("\nProblemy: ")
                + report.text("issues") + QStringLiteral("\nNastępna zmiana: ") + report.text("nextShift")};
}

std::optional<qint64> downtimeMinutes(const ProductionRecord& stoppage)
{
    const std::optional<Instant> start = stoppage.date("start");
    const std::optional<Instant> end = stoppage.date("end");
    if (!start || !end)
        return std::nullopt;
    // A minute is 60,000,000 microseconds and the division is on integers, so a stoppage of 90
    // seconds counts as 1 minute.
    return (end->microsSinceEpoch() - start->microsSinceEpoch()) / 60'000'000;
}

CentreCardText downtimeCardText(const ProductionRecord& stoppage, const ProductionStore& store)
{
    const std::optional<ProductionRecord> station = store.recordById(stoppage.text("resourceId"));
    const std::optional<qint64> minutes = downtimeMinutes(stoppage);
    // The dash keeps a stoppage without a readable start or end apart from one that lasted 0
    // minutes. An unknown station leaves the name before the bullet empty.
    return {(station ? station->text("name") : QString()) + QStringLiteral(" • ") + stoppage.text("reason"),
            formatProductionDate(stoppage.date("start")) + QStringLiteral(" • ")
                + (minutes ? QString::number(*minutes) : QStringLiteral("—")) + QStringLiteral(" min\n")
                + stoppage.text("notes")};
}

} // namespace tinctoria
