#pragma once

#include "Caller.h"
#include "Database.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "InviteCodeGuard.h"
#include "KsefStandInControls.h"
#include "ServerSettings.h"

namespace tinctoria::localbackend {

// What a server function gets to work with.
struct FunctionContext {
    Database& database;
    const ServerSettings& settings;
    const Caller& caller;
    const HttpRequest& request;
    // Failed guesses of invitation codes.
    InviteCodeGuard& inviteCodes;
    // How the KSeF stand-in answers (set by the test control endpoint).
    KsefStandInControls& ksef;
};

// One handler under "/functions/v1/<name>". Handlers run with the server's own database rights; each checks its
// caller itself.
class ServerFunction {
public:
    virtual ~ServerFunction() = default;
    virtual QString name() const = 0;
    // Whether the function is called without the API key (plain HTTPS with a bearer only).
    virtual bool needsApiKey() const { return true; }
    virtual HttpResponse handle(FunctionContext& context) = 0;
};

} // namespace tinctoria::localbackend
