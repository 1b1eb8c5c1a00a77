#pragma once
// What several areas of the production centre offer alike: the record form opened from a button, a record's
// "Edytuj", the day button of the plan and the analysis, and the export of the header.

#include "base/Json.h"
#include "production/ui/centre/CentreContext.h"
#include "records/ProductionRecord.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QPushButton;
class QWidget;

namespace tinctoria {

// Opens the record form over the page without waiting for it; nothing opens for a member who may not edit.
void openFormLater(const CentreContext& context, const QString& kind, std::optional<ProductionRecord> record = {},
                   Json prefill = Json::object());

// "Edytuj" with the edit icon, opening the form on the record; enabled only for an editor of the centre.
QPushButton* recordEditButton(const CentreContext& context, const ProductionRecord& record, QWidget* parent);

// The selected day as "dd.MM.yyyy" (calendar icon); a tap opens the date picker from 1 January 2020 to 1 January
// 2100 and a chosen day becomes the page's day.
QPushButton* selectedDayButton(const CentreContext& context, QWidget* parent);

// "Eksport danych": asks "Eksport produkcji" (CSV of the batches or the full JSON) and offers the file to save as
// "Tinctoria-produkcja-<ms since 1970>.<csv|json>". A dismissed choice does nothing.
QCoro::Task<void> exportProductionData(QWidget* page, AppStore& store, ProductionCentreServices services);

} // namespace tinctoria
