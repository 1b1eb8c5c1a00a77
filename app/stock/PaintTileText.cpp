/*
 * Builds the texts and the bar length of a paint tile from a paint and the supplier list, changing
 * neither. The functions keep no state and can be called in any order. The price and stock lines
 * share formatPointDecimal, whose numbers do not follow the user's locale.
 */
#include "stock/PaintTileText.h"

#include "stock/PaintLayers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tinctoria {

QString formatPointDecimal(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString paintLayerKindText(const Powder& powder)
{
    return powder.isPrimer ? QStringLiteral("Farba podkładowa") : QStringLiteral("Farba nawierzchniowa");
}

QString paintDescriptionLine(const Powder& powder)
{
    QStringList parts{paintCategoryLabel(powder.category)};
    for (const QString& text : {powder.name, powder.finish}) {
        // Trimming serves the test alone: a text that is kept goes in with its own blanks.
        if (!text.trimmed().isEmpty())
            parts.append(text);
    }
    return parts.join(QStringLiteral(" • "));
}

QString supplierLabelFor(const Powder& powder, const QList<PaintSupplier>& suppliers)
{
    if (!powder.supplierId)
        return unassignedSupplierText;
    for (const PaintSupplier& supplier : suppliers) {
        if (supplier.id == *powder.supplierId)
            return supplier.name;
    }
    return unassignedSupplierText;
}

QString averagePriceLine(const Powder& powder)
{
    return QStringLiteral("Średnia cena zakupu: ") + formatPointDecimal(powder.unitCost, 2) + QStringLiteral(" zł/kg");
}

QString stockAmountLine(const Powder& powder)
{
    return formatPointDecimal(powder.quantityKg, 1) + QStringLiteral(" kg dostępne • minimum ")
           + formatPointDecimal(powder.minimumKg, 1) + QStringLiteral(" kg");
}

double stockBarFraction(const Powder& powder)
{
    if (powder.minimumKg == 0)
        return 1.0;
    // 12.5 kg with a minimum of 5 kg gives 12.5 / 15, about 0.83; 20 kg gives 1.33, which is cut
    // to 1.
    const double fraction = powder.quantityKg / (3 * powder.minimumKg);
    // std::clamp would hand NaN on to the caller.
    if (std::isnan(fraction))
        return 0.0;
    return std::clamp(fraction, 0.0, 1.0);
}

} // namespace tinctoria
