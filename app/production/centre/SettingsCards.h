#pragma once
// The cards of the production centre's "Ustawienia": recipes and maintenance plans, with whether a plan is due.

#include "base/Instant.h"
#include "base/Json.h"
#include "production/centre/CentreCardText.h"
#include "records/ProductionRecord.h"

#include <QString>

#include <optional>

#include <optional>

namespace tinctoria {

class ProductionStore;

// "<name> • wersja <version>" over "RAL <color> • zatwierdził: <approvedBy>" and the instructions.
CentreCardText recipeCardText(const ProductionRecord& recipe);
// Its name over "<station> • termin <due date> • próg <dueHours> h", its status and its notes; the station and its
// counter as the store has them.
CentreCardText maintenanceCardText(const ProductionRecord& plan, const ProductionStore& store, const Instant& now);
CentreCardText maintenanceCardText(const ProductionRecord& plan, const QString& stationName, double counterHours,
                                   const Instant& now);

// "Wykonano: <date>" once done; "Przegląd do wykonania — sprawdź termin i ostatni licznik" when its day has passed
// or the station's counter reached the threshold; "Zaplanowany przegląd" otherwise.
QString maintenanceStatusText(const ProductionRecord& plan, double counterHours, const Instant& now);

// The station's counter: "runtime_hours" of its latest line reading when that holds a number, else the hand-kept
// "currentHours" of the station (0 without one).
double maintenanceCounterHours(const std::optional<Json>& latestReading,
                               const std::optional<ProductionRecord>& station);

// A number with a point and at least one decimal digit, in its shortest form: 250 → "250.0", 12.5 → "12.5".
QString decimalWithPoint(double value);

} // namespace tinctoria
