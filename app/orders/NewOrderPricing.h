#pragma once
// The pricing part of a new order while it is being taken in: the rim renovation, the painting price, the services,
// the three paint layers with their stock paints, the colour and the VAT choice. Prices and hours stay the texts the
// user typed until the order is built.

#include "orders/BillingVocabulary.h"
#include "records/OrderFormPreferences.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct NewOrderPricing {
    bool wheelRenovation = false;
    bool stripping = false;
    bool cncTurning = false;

    QString paintingMode = billing::perM2; // "m2" or "item"; for a wheel renovation "set" or "item"
    QString paintingPrice;

    bool surfacePreparation = false;
    QString surfacePreparationMode = billing::perM2; // "m2" or "hour"
    QString surfacePreparationPrice;
    QString surfacePreparationHours;

    bool sandblasting = false;
    QString sandblastingMode = billing::perM2; // "m2" or "hour"
    QString sandblastingPrice;
    QString sandblastingHours;

    bool primer = false;
    QString primerMode = billing::perM2; // "m2" or "item"
    QString primerPrice;
    std::optional<QString> primerPowderId;

    bool topcoat = true; // switched only for a wheel renovation ("Malowanie kolorem")
    std::optional<QString> topcoatPowderId;

    bool clearcoat = false;
    QString clearcoatMode = billing::perM2; // "m2" or "item"
    QString clearcoatPrice;
    std::optional<QString> clearcoatPowderId;

    QString ralColor;
    bool addVat = true;

    bool operator==(const NewOrderPricing&) const = default;

    // A general order is always painted in colour; a wheel renovation only when "Malowanie kolorem" is on.
    bool topcoatRequired() const { return !wheelRenovation || topcoat; }
};

// What the rest of the form says about the order's size: the element quantity plus the further elements, the area
// likewise, and whether the typed area is a valid amount.
struct OrderQuantities {
    qint64 totalQuantity = 0;
    double totalArea = 0.0;
    bool areaValid = true;

    bool operator==(const OrderQuantities&) const = default;
};

// The company's paint norms.
struct PaintNorms {
    double kgPerM2 = 0.25;
    double kgPerWheel = 0.0;

    bool operator==(const PaintNorms&) const = default;
};

} // namespace tinctoria
