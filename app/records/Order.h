#pragma once

#include "base/Instant.h"
#include "base/Json.h"
#include "records/CoatingMeasurement.h"
#include "records/NamedEnums.h"
#include "records/OrderItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// One order of the workshop. Immutable: every change is a new value made by copyWith or a reader, and the
// lists it holds are never changed in place. Money in złoty, area in m², masses in kg.
struct Order {
    QString id;
    QString number;
    QString customerId; // empty for internal and walk-in orders
    QString walkInName;
    QString walkInPhone;
    // Summary of the items: derived from them by the row reader and copyWith, stored as is in local JSON.
    QString itemName;
    qint64 quantity = 0;
    double areaM2 = 0.0;
    QString ralColor;
    Instant receivedAt;
    OrderStatus status = OrderStatus::accepted;
    bool isInternal = false;
    bool isWheelRenovation = false;
    bool requiresStripping = false;
    bool requiresCncTurning = false;
    QString acceptedByName;
    std::optional<double> weightKg;
    QString notes;
    QList<CoatingMeasurement> coatingMeasurements;
    QList<OrderItem> items;
    std::optional<Instant> dueAt;
    std::optional<Instant> collectedAt;
    double revenueGross = 0.0;
    double paintingPricePerM2 = 0.0;
    QString paintingBillingMode = QStringLiteral("m2"); // "m2", "item", or "set" for wheel orders
    double paintingPricePerItem = 0.0;                  // per wheel, or per set of four when billed per "set"
    bool addVat = false;
    double fuelUsed = 0.0;
    QString fuelUnit = QStringLiteral("m³");
    double powderCost = 0.0;
    double energyCost = 0.0;
    double laborCost = 0.0;
    double otherCost = 0.0;
    double amountPaid = 0.0;
    QString paymentStatus = QStringLiteral("unpaid"); // "unpaid", "partial", "paid", "overdue"
    std::optional<Instant> paymentDueAt;
    bool requiresSandblasting = false;
    double sandblastingPricePerM2 = 0.0;
    QString sandblastingBillingMode = QStringLiteral("m2"); // "m2" or "hour"
    double sandblastingHourlyRate = 0.0;
    double sandblastingHours = 0.0;
    bool requiresSurfacePreparation = false;
    QString surfacePreparationBillingMode = QStringLiteral("m2"); // "m2" or "hour"
    double surfacePreparationPricePerM2 = 0.0;
    double surfacePreparationHourlyRate = 0.0;
    double surfacePreparationHours = 0.0;
    bool requiresPrimer = false;
    double primerPricePerM2 = 0.0;
    QString primerBillingMode = QStringLiteral("m2"); // "m2" or "item"
    double primerPricePerItem = 0.0;
    std::optional<QString> primerPowderId;
    double primerPowderKg = 0.0;
    bool requiresTopcoat = true;
    bool requiresClearcoat = false;
    double clearcoatPricePerM2 = 0.0;
    QString clearcoatBillingMode = QStringLiteral("m2"); // "m2" or "item"
    double clearcoatPricePerItem = 0.0;
    std::optional<QString> clearcoatPowderId;
    double clearcoatPowderKg = 0.0;
    std::optional<QString> reservedPowderId; // top coat
    double reservedPowderKg = 0.0;

    bool operator==(const Order&) const = default;

    // The fields copyWith may replace; an unset member keeps the current value. Identity, reception, kind,
    // fuel and the item summary are never replaced directly (the summary follows `items`).
    struct Changes {
        std::optional<QString> number;
        std::optional<QString> customerId;
        std::optional<QString> walkInName;
        std::optional<QString> walkInPhone;
        std::optional<QList<OrderItem>> items;
        std::optional<OrderStatus> status;
        std::optional<bool> requiresStripping;
        std::optional<bool> requiresCncTurning;
        std::optional<double> weightKg;
        std::optional<QString> notes;
        std::optional<QList<CoatingMeasurement>> coatingMeasurements;
        std::optional<Instant> dueAt; // can be replaced, never cleared
        std::optional<Instant> collectedAt;
        std::optional<double> revenueGross;
        std::optional<double> paintingPricePerM2;
        std::optional<QString> paintingBillingMode;
        std::optional<double> paintingPricePerItem;
        std::optional<bool> addVat;
        std::optional<double> powderCost;
        std::optional<double> energyCost;
        std::optional<double> laborCost;
        std::optional<double> otherCost;
        std::optional<double> amountPaid;
        std::optional<QString> paymentStatus;
        std::optional<Instant> paymentDueAt;
        std::optional<bool> requiresSandblasting;
        std::optional<double> sandblastingPricePerM2;
        std::optional<QString> sandblastingBillingMode;
        std::optional<double> sandblastingHourlyRate;
        std::optional<double> sandblastingHours;
        std::optional<bool> requiresSurfacePreparation;
        std::optional<QString> surfacePreparationBillingMode;
        std::optional<double> surfacePreparationPricePerM2;
        std::optional<double> surfacePreparationHourlyRate;
        std::optional<double> surfacePreparationHours;
        std::optional<bool> requiresPrimer;
        std::optional<double> primerPricePerM2;
        std::optional<QString> primerBillingMode;
        std::optional<double> primerPricePerItem;
        std::optional<QString> primerPowderId;
        std::optional<double> primerPowderKg;
        std::optional<bool> requiresTopcoat;
        std::optional<bool> requiresClearcoat;
        std::optional<double> clearcoatPricePerM2;
        std::optional<QString> clearcoatBillingMode;
        std::optional<double> clearcoatPricePerItem;
        std::optional<QString> clearcoatPowderId;
        std::optional<double> clearcoatPowderKg;
        std::optional<QString> reservedPowderId;
        std::optional<double> reservedPowderKg;
        // Clear an optional field to absent; a set flag wins over a value given for the same field.
        bool clearWeight = false;
        bool clearCollectedAt = false;
        bool clearPaymentDueAt = false;
        bool clearPrimerPowder = false;
        bool clearClearcoatPowder = false;
        bool clearReservedPowder = false;
    };

    Order copyWith(const Changes& changes) const;

    // A row of the backend table orders with its item rows nested under order_items. Throws FormatError
    // (also with a coating measurement's validation text when one of them is out of bounds).
    static Order fromRow(const Json& row);
    // The map kept in the local data file and in backups. Throws FormatError.
    static Order fromJson(const Json& map);
    // The 61 camelCase keys; date-times written as held (UTC with "Z", local without), absent values as null.
    Json toJson() const;

    // Not internal, no registered customer and a one-off customer's name.
    bool isWalkIn() const;
    // The total area or any item's area is not positive ("Powierzchnia do uzupełnienia").
    bool isAreaIncomplete() const;
    // A price the order's services need is missing ("Wycena do uzupełnienia").
    bool isQuoteIncomplete() const;
    // What the customer still owes, never negative, counted in whole grosze.
    double outstandingAmount() const;
    // A wheel order billed per set of four wheels.
    bool isPricedPerWheelSet() const;
    // Sets for a wheel order priced per set, the area for a general order not billed per item, else pieces.
    double billedQuantity() const;
};

} // namespace tinctoria
