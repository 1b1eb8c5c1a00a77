#pragma once

#include "base/Json.h"
#include "records/NamedEnums.h"

#include <QString>

#include <optional>

namespace tinctoria {

// Slack when planned kilograms are compared with a stock card, so a plan that uses exactly what is left is covered
// despite floating-point rounding.
inline constexpr double stockToleranceKg = 0.000001;

// A paint stock card: powder, liquid paint, wheel paint or clear coat. Backend table powders; local key "powders".
struct Powder {
    QString id;
    QString name;
    QString ralColor;
    QString finish;
    double quantityKg = 0.0;
    double minimumKg = 0.0;
    double unitCost = 0.0;
    bool isPrimer = false;
    PaintCategory category = PaintCategory::powder;
    std::optional<QString> supplierId;
    QString sampleImageBase64;

    bool operator==(const Powder&) const = default;

    // A powders row; a missing finish reads as empty. Throws FormatError.
    static Powder fromRow(const Json& row);
    // The local JSON map; here the finish is required. Throws FormatError.
    static Powder fromJson(const Json& map);
    // {id, name, ralColor, finish, quantityKg, minimumKg, unitCost, isPrimer, category, supplierId,
    // sampleImageBase64}; the category as its member name, no supplier as null.
    Json toJson() const;
    // The row the powder saves write: {id, company_id, product_name, ral_color, finish, quantity_kg, minimum_kg,
    // unit_cost, is_primer, category, supplier_id, sample_image_base64}
    Json toRow(const QString& companyId) const;
};

} // namespace tinctoria
