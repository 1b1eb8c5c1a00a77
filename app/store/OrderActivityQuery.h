#pragma once

#include "backend/RestQuery.h"

#include <QString>

namespace tinctoria {

// The query narrowed to rows created at or after the moment (an ISO 8601 text, compared by the backend).
RestQuery& queryCreatedFrom(RestQuery& query, const QString& momentText);

} // namespace tinctoria
