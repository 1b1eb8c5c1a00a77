#pragma once
// The built-in table of known applicator models: each with its picture and one line about it, and the entry of the
// register it describes.

#include "records/Applicator.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct ApplicatorPreset {
    QString manufacturer;
    QString model;
    QString imageAsset; // "assets/applicators/<file>", served from the resources under ":/"
    QString description;

    bool operator==(const ApplicatorPreset&) const = default;

    // Manufacturer, "-" and model, lower-cased, every blank a "-": "gema-optiflex-pro-b". Names the model's manual.
    QString slug() const;
    // The picture's resource path (":/assets/applicators/…").
    QString imageResource() const { return QStringLiteral(":/") + imageAsset; }
};

// The seven presets, in the order of the picker and of the matching.
const QList<ApplicatorPreset>& applicatorPresets();

// The first preset (in table order) that the entry describes: the name is the manufacturer and the model the
// preset's model; or the name is manufacturer and model together and the model empty or the preset's; or the model
// is manufacturer and model together and the name empty, the manufacturer or the same text. Texts compare
// lower-cased, trimmed and with every run of white space as one blank. None when no preset fits.
std::optional<ApplicatorPreset> matchApplicatorPreset(const Applicator& applicator);

} // namespace tinctoria
