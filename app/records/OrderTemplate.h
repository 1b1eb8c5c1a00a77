#pragma once

#include "base/Json.h"
#include "records/OrderItem.h"

#include <QList>
#include <QString>

namespace tinctoria {

// A saved starting point for a new order. The company's templates live in order_templates; built-in ones have ids
// beginning with "preset-". The backend row and the saved map share one form:
// {id, name, configuration: {items, wheels, stripping, cnc, sandblasting, preparation, primer, topcoat, clearcoat,
// painting_mode, primer_mode, clearcoat_mode, sandblasting_mode, preparation_mode, due_days}, archived}.
struct OrderTemplate {
    QString id;
    QString name;
    QList<OrderItem> items; // empty ids, colours, finish and material; shape "manual"
    bool wheels = false;
    bool stripping = false;
    bool cnc = false;
    bool sandblasting = false;
    bool preparation = false;
    bool primer = false;
    bool topcoat = false;
    bool clearcoat = false;
    bool archived = false;
    QString paintingMode;     // "m2", "item" or "set"
    QString primerMode;       // "m2" or "item"
    QString clearcoatMode;    // "m2" or "item"
    QString sandblastingMode; // "m2" or "hour"
    QString preparationMode;  // "m2" or "hour"
    qint64 dueDays = 0;

    bool operator==(const OrderTemplate&) const = default;

    // The one message for every reason a template is refused.
    static QString invalidMessage();

    // Reads a row of order_templates or a saved map, then validates it. Throws FormatError.
    static OrderTemplate fromRow(const Json& row);
    // A template line {name, quantity, area_m2}. Throws FormatError.
    static OrderItem itemFromJson(const Json& map);
    // {id, name, configuration, archived}
    Json toJson() const;
    // The configuration map; a wheel template writes every area_m2 as 0.
    Json configurationToJson() const;
    // Throws FormatError with invalidMessage() unless the template may be stored and used.
    void validate() const;
};

} // namespace tinctoria
