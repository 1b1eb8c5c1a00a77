#pragma once
// The workshop's paint demand as the device can tell it from the store alone, also offline. The backend's
// company-wide report is AppStore::fetchPaintDemand, defined beside this.

#include "stock/PaintDemandReport.h"

namespace tinctoria {

class AppStore;

// The accepted orders the member may see that have no recorded painting run, against the store's paints and norms.
// Throws StateError "Brak dostępu do zestawienia farb." for a member who may not manage the stock.
PaintDemandReport buildPowderDemandSummary(const AppStore& store);

} // namespace tinctoria
