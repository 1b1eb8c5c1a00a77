#pragma once

#include "AuthService.h"
#include "ControlService.h"
#include "Database.h"
#include "FunctionRegistry.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "RestService.h"
#include "SharedState.h"
#include "StorageService.h"

#include <optional>

namespace tinctoria::localbackend {

// Hands a request to its service. One router per request thread, with that thread's database connection; whatever
// the routers share lives in SharedState.
class RequestRouter {
public:
    RequestRouter(SharedState& shared, Database& database);

    // Answers any failure of a handler (a body of unexpected shape, a lost database) instead of ending the server.
    HttpResponse dispatch(const HttpRequest& request);

    // The refusal of a request without the right API key, or none.
    static std::optional<HttpResponse> apiKeyRefusal(const HttpRequest& request, const QString& apiKey);

private:
    HttpResponse route(const HttpRequest& request);

    SharedState& m_shared;
    Database& m_database;
    AuthService m_auth;
    RestService m_rest;
    StorageService m_storage;
    FunctionRegistry m_functions;
    ControlService m_control;
};

} // namespace tinctoria::localbackend
