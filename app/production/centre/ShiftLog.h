#pragma once
// "Zmiany i przestoje": the cards of shift reports and of stoppages.

#include "production/centre/CentreCardText.h"
#include "records/ProductionRecord.h"

#include <optional>

namespace tinctoria {

class ProductionStore;

// "<day> • <name>" over the author, the notes, "Problemy: …" and "Następna zmiana: …".
CentreCardText shiftCardText(const ProductionRecord& report);
// "<station> • <reason>" over "<day of start> • <minutes> min" and the notes.
CentreCardText downtimeCardText(const ProductionRecord& stoppage, const ProductionStore& store);
// Whole minutes from start to end, the remainder dropped; none unless both read.
std::optional<qint64> downtimeMinutes(const ProductionRecord& stoppage);

} // namespace tinctoria
