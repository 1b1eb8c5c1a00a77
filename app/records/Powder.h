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
    // The card's identity in a catalogue import: name, RAL colour, finish, kind word ("podklad" or "nawierzchniowa")
    // and supplier name, each normalised, as a compact JSON array. Amounts take no part, so a repeated row with
    // another quantity is the same card.
    QString importKey(const QString& supplierName) const;
};

// A text as the catalogue import compares it: lower-cased and trimmed, the Polish letters by their base letters,
// every run of white space (no-break spaces too) as one space.
QString normalizeImportText(const QString& text);

// White space as ECMAScript's \s counts it: more than QChar::isSpace, e.g. U+FEFF.
bool isImportSpace(QChar c);

} // namespace tinctoria
