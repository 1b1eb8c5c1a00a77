#pragma once
// What a paint tile on the "Farby" page says. Numbers carry a decimal point and a fixed count of decimals without
// grouping (12.5 kg reads "12.5", 5 kg "5.0"), as the tiles have always shown them.

#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

namespace tinctoria {

// The number with exactly `decimals` decimals and a decimal point.
QString formatPointDecimal(double value, int decimals);

// "Farba podkładowa" or "Farba nawierzchniowa".
QString paintLayerKindText(const Powder& powder);
// The category's label, the name and the finish, joined by " • " (empty texts left out).
QString paintDescriptionLine(const Powder& powder);
// The name of the first supplier with the paint's supplier id; "Bez przypisanego dostawcy" without one.
QString supplierLabelFor(const Powder& powder, const QList<PaintSupplier>& suppliers);
// "Średnia cena zakupu: 45.50 zł/kg".
QString averagePriceLine(const Powder& powder);
// "12.5 kg dostępne • minimum 5.0 kg".
QString stockAmountLine(const Powder& powder);
// How full the stock bar is, 0 to 1: full at three times the minimum, and always full with a minimum of 0.
double stockBarFraction(const Powder& powder);

inline const QString unassignedSupplierText = QStringLiteral("Bez przypisanego dostawcy");
inline const QString lowStockWarningText = QStringLiteral("Niski stan — uzupełnij zapas");

} // namespace tinctoria
