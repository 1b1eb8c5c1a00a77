#pragma once
// A colour from anywhere in the RAL palette, with a finish and an amount, for an order to a paint supplier: what the
// any-colour picker returns, and the checks it applies before returning it.

#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

struct ExtraRalColor {
    QString ral;             // always a palette key
    double quantityKg = 0.0; // above zero
    QString finish;          // one of extraRalColorFinishes()

    bool operator==(const ExtraRalColor&) const = default;
};

// "Mat", "Satyna", "Połysk", "Drobna struktura", "Gruba struktura".
const QStringList& extraRalColorFinishes();

// The palette keys containing the trimmed, upper-cased text, in palette order; every key for an empty text.
QStringList ralKeysContaining(const QString& text);

// What the picker's "Dodaj" leads to: a colour to return, or the error to show (none clears the error line).
struct ExtraRalColorCheck {
    std::optional<ExtraRalColor> color;
    std::optional<QString> error;
};

// The typed code is normalised and must be a palette key; the quantity ("," or "." as the decimal point) must be
// a finite number above zero. An unreadable or non-positive quantity with a valid code keeps the picker open
// without a message.
ExtraRalColorCheck checkExtraRalColor(const QString& colourText, const QString& quantityText, const QString& finish);

} // namespace tinctoria
