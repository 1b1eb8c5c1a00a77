#pragma once
// The rows of the dialog "Dostęp do Centrum produkcji": every member but the owner with the level the owner granted.

#include "base/Json.h"

#include <QList>
#include <QString>

namespace tinctoria {

enum class ProductionAccessLevel { none, read, edit };

// "Brak dostępu", "Podgląd", "Podgląd i edycja".
QString productionAccessLevelLabel(ProductionAccessLevel level);
// "none", "read", "edit".
QString productionAccessLevelName(ProductionAccessLevel level);
const QList<ProductionAccessLevel>& productionAccessLevels();

struct ProductionAccessRow {
    QString userId;
    QString name; // the display name, else the role
    ProductionAccessLevel level = ProductionAccessLevel::none;
    bool operator==(const ProductionAccessRow&) const = default;
};

// The members (rows of the team list) whose role is not "owner", in their order, each at the level its access row
// gives: none without a row, edit when the row may edit, else read.
QList<ProductionAccessRow> productionAccessRows(const QList<Json>& members, const QList<Json>& accessRows);

} // namespace tinctoria
