#pragma once

#include "base/Instant.h"

#include <QString>

#include <optional>

namespace tinctoria {

// What the order edit dialog hands to AppStore::saveOrderEdits. An absent customer, walk-in name or phone, due date
// or notes keeps the order's value; the weight is removed only by clearWeight and the clear-coat paint only by
// clearClearcoatPowder (or by dropping the clear coat).
struct OrderEdits {
    bool addVat = false;
    bool clearClearcoatPowder = false;
    bool clearWeight = false;
    QString clearcoatBillingMode = QStringLiteral("m2");
    std::optional<QString> clearcoatPowderId;
    double clearcoatPowderKg = 0.0;
    double clearcoatPricePerItem = 0.0;
    double clearcoatPricePerM2 = 0.0;
    std::optional<QString> customerId;
    std::optional<Instant> dueAt;
    std::optional<QString> notes;
    QString paintingBillingMode = QStringLiteral("m2");
    double paintingPricePerItem = 0.0;
    double paintingPricePerM2 = 0.0;
    QString primerBillingMode = QStringLiteral("m2");
    std::optional<QString> primerPowderId;
    double primerPowderKg = 0.0;
    double primerPricePerItem = 0.0;
    double primerPricePerM2 = 0.0;
    bool requiresClearcoat = false;
    bool requiresCncTurning = false;
    bool requiresPrimer = false;
    bool requiresSandblasting = false;
    bool requiresStripping = false;
    bool requiresSurfacePreparation = false;
    bool requiresTopcoat = true;
    QString sandblastingBillingMode = QStringLiteral("m2");
    double sandblastingHourlyRate = 0.0;
    double sandblastingHours = 0.0;
    double sandblastingPricePerM2 = 0.0;
    QString surfacePreparationBillingMode = QStringLiteral("m2");
    double surfacePreparationHourlyRate = 0.0;
    double surfacePreparationHours = 0.0;
    double surfacePreparationPricePerM2 = 0.0;
    std::optional<QString> topcoatPowderId;
    double topcoatPowderKg = 0.0;
    std::optional<QString> walkInName;
    std::optional<QString> walkInPhone;
    std::optional<double> weightKg;

    bool operator==(const OrderEdits&) const = default;
};

} // namespace tinctoria
