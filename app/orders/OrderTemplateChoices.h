#pragma once

#include "records/OrderTemplate.h"

#include <QList>
#include <QString>

namespace tinctoria {

// Built-in examples carry ids beginning with "preset-"; they are offered and copied but never stored.
bool isBuiltInOrderTemplate(const OrderTemplate& orderTemplate);

// What the template picker offers: the company's templates in use, in the store's order, then the built-in examples.
QList<OrderTemplate> pickerOrderTemplates(const QList<OrderTemplate>& stored);

// The picker's second line of a template: "Przykład • " for an example, the number of items and how the painting is
// billed, e.g. "Przykład • Pozycje: 1 • za komplet (4 felgi)".
QString orderTemplateLine(const OrderTemplate& orderTemplate);

} // namespace tinctoria
