#pragma once
// The fields each kind of production record holds: key, label, type and the value a new record starts with, in the
// order of a new record's data (which is also the order the record form shows them in).

#include "base/Instant.h"
#include "base/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string_view>

namespace tinctoria {

// The eight kinds, in this order: "resource", "batch", "quality", "downtime", "shift", "recipe", "maintenance",
// "cost".
const QStringList& productionKinds();
bool isProductionKind(const QString& kind);

enum class ProductionFieldType {
    Text,
    Choice,         // one of productionChoices()
    Reference,      // the id of an order or of another record
    Number,         // a JSON number
    OptionalNumber, // a JSON number or null
    NumberList,     // a list of numbers
    DateTime,       // ISO 8601 text
    Hidden,         // kept in the data but not shown (a photo's path, a recipe's snapshot)
};

struct ProductionField {
    const char* key;
    QString label; // empty for a hidden field
    ProductionFieldType type;
};

struct ProductionChoice {
    QString value;
    QString label;
};

// The fields of one kind in data order; empty for an unknown kind.
const QList<ProductionField>& productionFields(const QString& kind);
// The field's label, or the key itself for a key the kind does not list.
QString productionFieldLabel(const QString& kind, std::string_view key);
// The values a choice field offers with their labels; empty for other fields.
const QList<ProductionChoice>& productionChoices(const QString& kind, std::string_view key);

// The seven stages of a batch, in order: planned, running, done, hold, rework, released, cancelled.
const QList<ProductionChoice>& batchStages();
// The stage's label ("Zaplanowana" …), or the value itself for an unknown one.
QString batchStageLabel(const QString& stage);

// What a new record's data starts with besides fixed values.
struct NewProductionRecordInputs {
    Instant now;             // local time of the device
    QString memberName;      // the signed-in member's display name
    QString firstOrderId;    // of the central store's order list, or empty
    QString firstResourceId; // of the listed "resource" records, or empty
    QString firstBatchId;    // of the listed "batch" records, or empty
};

// The data of a new record of the kind, every field present in data order; an empty map for an unknown kind.
Json newProductionRecordData(const QString& kind, const NewProductionRecordInputs& inputs);

} // namespace tinctoria
