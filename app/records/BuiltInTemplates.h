#pragma once

#include "records/OrderTemplate.h"

#include <QList>

namespace tinctoria {

// The three example templates offered beside the company's own ones. Their ids begin with "preset-" and they are
// never saved to the backend.
QList<OrderTemplate> builtInOrderTemplates();

} // namespace tinctoria
