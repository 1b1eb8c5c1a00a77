/*
 * Builds the text of recipe and maintenance cards from stored records. For a maintenance plan, the
 * store overload looks up the station and its counter, then hands plain values to the second
 * overload, which adds the status line. Neither that overload nor the status rule touches the
 * store, and the current time is passed in, so the result depends on the arguments alone.
 */
#include "production/centre/SettingsCards.h"

#include "base/Json.h"
#include "store/ProductionStore.h"

namespace tinctoria {

QString decimalWithPoint(double value) { return json::textForm(Json(value)); }

CentreCardText recipeCardText(const ProductionRecord& recipe)
{
    return {recipe.text("name") + QStringLiteral(" • wersja ") + recipe.text("version"),
            QStringLiteral("RAL ") + recipe.text("color") + QStringLiteral(" • zatwierdził: ")
                + recipe.text("approvedBy") + QLatin1Char('\n') + recipe.text("instructions")};
}

double maintenanceCounterHours(const std::optional<Json>& latestReading, const std::optional<ProductionRecord>& station)
{
    // Each level is checked before it is entered, so a reading without "readings", or with a
    // "runtime_hours" that is not a number, falls through to the station's own figure instead of
    // failing in get<double>().
    if (latestReading && latestReading->is_object()) {
        const auto readings = latestReading->find("readings");
        if (readings != latestReading->end() && readings->is_object()) {
            const auto hours = readings->find("runtime_hours");
            if (hours != readings->end() && hours->is_number())
                return hours->get<double>();
        }
    }
    return station ? station->number("currentHours") : 0.0;
}

CentreCardText maintenanceCardText(const ProductionRecord& plan, const ProductionStore& store, const Instant& now)
{
    const QString resourceId = plan.text("resourceId");
    // A plan whose station is not found still gets a card: the name stays empty and the counter
    // comes from the line reading, or is 0.
    const std::optional<ProductionRecord> station = store.recordById(resourceId);
    return maintenanceCardText(plan, station ? station->text("name") : QString(),
                               maintenanceCounterHours(store.lineReadingFor(resourceId), station), now);
}

CentreCardText maintenanceCardText(const ProductionRecord& plan, const QString& stationName, double counterHours,
                                   const Instant& now)
{
    const QString first = stationName + QStringLiteral(" • termin ") + formatProductionDate(plan.date("dueAt"))
                          + QStringLiteral(" • próg ") + decimalWithPoint(plan.number("dueHours"))
                          + QStringLiteral(" h");
    return {plan.text("name"), first + QLatin1Char('\n') + maintenanceStatusText(plan, counterHours, now)
                                   + QLatin1Char('\n') + plan.text("notes")};
}

QString maintenanceStatusText(const ProductionRecord& plan, double counterHours, const Instant& now)
{
    // Completion is tested first, so a finished plan is never shown as due, however old its date.
    if (!plan.text("completedAt").isEmpty())
        return QStringLiteral("Wykonano: ") + formatProductionDate(plan.date("completedAt"));
    const std::optional<Instant> due = plan.date("dueAt");
    const double threshold = plan.number("dueHours");
    // Either condition is enough. A threshold of 0 means no hour limit; without that test a
    // counter of 0 would already count as reached. With a threshold of 250, a counter of 250 is
    // due and 249.9 is not.
    if ((due && *due < now) || (threshold > 0 && counterHours >= threshold))
        return QStringLiteral("Przegląd do wykonania — sprawdź termin i ostatni licznik");
    return QStringLiteral("Zaplanowany przegląd");
}

} // namespace tinctoria
