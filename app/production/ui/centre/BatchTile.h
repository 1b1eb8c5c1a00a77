#pragma once
// The tile of one batch, in "Partie i QR" and in the day's plan: what it is and holds, and its buttons.

#include "production/ui/centre/CentreContext.h"
#include "records/ProductionRecord.h"

class QFrame;
class QWidget;

namespace tinctoria {

// "Edytuj" (not for a released batch, enabled for an editor), "Receptura partii" (with a recipe snapshot),
// "Etykieta QR" and "Kontrola jakości" (enabled for an editor, opening a check of this batch).
QFrame* batchTile(const CentreContext& context, const ProductionRecord& batch, const QString& orderNumber,
                  QWidget* parent);

} // namespace tinctoria
