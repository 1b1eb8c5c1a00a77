#pragma once

#include <QLoggingCategory>

namespace tinctoria {
// Every line the backend client writes. Never with a token, the Authorization header or the socket's query.
Q_DECLARE_LOGGING_CATEGORY(lcBackend)
} // namespace tinctoria
