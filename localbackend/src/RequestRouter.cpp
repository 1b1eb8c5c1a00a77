/*
 * Takes one HTTP request, checks its API key and caller, and passes it to the service that its
 * path prefix selects. dispatch() is the outer layer: it sends control requests off directly and
 * turns exceptions into JSON error answers. route() does the rest in a fixed order: API key, auth
 * service, caller's token, then the rest, storage or function service. Each of these reports a bad
 * token in its own error format.
 */
#include "RequestRouter.h"

#include "RestError.h"

namespace tinctoria::localbackend {

// The router keeps references to both arguments, so they must outlive it.
RequestRouter::RequestRouter(SharedState& shared, Database& database)
    : m_shared(shared)
    , m_database(database)
    , m_auth(database, shared.settings, shared.signIns, shared.signUps)
    , m_rest(database, shared.catalogues)
    , m_storage(database, shared.settings)
    , m_control(database, shared.faults, shared.catalogues, shared.ksef)
{
}

// The header wins over the query parameter: a wrong header is refused even if the query holds the
// right key. Missing and wrong keys get different messages.
std::optional<HttpResponse> RequestRouter::apiKeyRefusal(const HttpRequest& request, const QString& apiKey)
{
    QByteArray key = request.header("apikey");
    if (key.isEmpty())
        key = request.queryItem(QStringLiteral("apikey")).toUtf8();
    if (key.isEmpty()) {
        return HttpResponse::json(401, {{"message", "No API key found in request"},
                                        {"hint", "No `apikey` request header or url param was found."}});
    }
    if (key != apiKey.toUtf8())
        return HttpResponse::json(401, {{"message", "Invalid API key"}, {"hint", "Check the publishable key."}});
    return std::nullopt;
}

HttpResponse RequestRouter::dispatch(const HttpRequest& request)
{
    try {
        // Control requests branch off here, ahead of the key and caller checks in route().
        if (request.path.startsWith(QLatin1String("/__control/")))
            return m_control.handle(request);
        return route(request);
    } catch (const nlohmann::json::exception&) {
        return HttpResponse::json(400, {{"message", "The request body does not have the expected shape"}});
    } catch (const std::exception& failure) {
        // The cause goes to the log; the client gets a fixed text.
        qWarning("request to %s failed: %s", qUtf8Printable(request.path), failure.what());
        return HttpResponse::json(500, {{"message", "Internal server error"}});
    }
}

HttpResponse RequestRouter::route(const HttpRequest& request)
{
    const QString& path = request.path;
    // Only GET counts as opening a signed link. Another method on the same path needs the API key
    // and a valid caller.
    const bool signedLink = request.method == "GET" && path.startsWith(QLatin1String("/storage/v1/object/sign/"));
    ServerFunction* function = path.startsWith(QLatin1String("/functions/v1/"))
                                   ? m_functions.find(FunctionRegistry::nameOf(request))
                                   : nullptr;
    // An unknown function name gives a null pointer and so still needs the key. Only a function
    // found with needsApiKey() false, or a signed link, goes without.
    const bool keyNeeded = !signedLink && !(function && !function->needsApiKey());
    if (keyNeeded) {
        if (auto refusal = apiKeyRefusal(request, m_shared.settings.apiKey))
            return *refusal;
    }
    // Handled before the caller is checked, so a request with an expired token still reaches the
    // auth service.
    if (path.startsWith(QLatin1String("/auth/v1/")))
        return m_auth.handle(request);

    // A signed storage link carries its own token; the bearer does not matter for it.
    const AuthService::CallerResult caller = signedLink ? AuthService::CallerResult() : m_auth.callerOf(request);
    if (path.startsWith(QLatin1String("/rest/v1/"))) {
        // Expired and ended sessions are tested first to get their own messages; the general test
        // below would also catch an expired token.
        if (caller.problem == Jwt::Problem::Expired)
            return RestError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT expired")).response();
        if (caller.sessionEnded)
            return RestError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT session has ended")).response();
        if (caller.problem != Jwt::Problem::None) {
            return RestError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT could not be decoded or is invalid"))
                .response();
        }
        return m_rest.handle(request, caller.caller);
    }
    if (path.startsWith(QLatin1String("/storage/v1/"))) {
        if (caller.sessionEnded)
            return StorageService::error(400, QStringLiteral("InvalidJWT"), QStringLiteral("jwt session has ended"));
        if (caller.problem != Jwt::Problem::None) {
            return StorageService::error(400, QStringLiteral("InvalidJWT"),
                                         caller.problem == Jwt::Problem::Expired ? QStringLiteral("jwt expired")
                                                                                 : QStringLiteral("invalid signature"));
        }
        return m_storage.handle(request, caller.caller);
    }
    if (path.startsWith(QLatin1String("/functions/v1/"))) {
        // Functions answer every token problem alike, without telling expired from invalid.
        if (caller.problem != Jwt::Problem::None || caller.sessionEnded)
            return HttpResponse::json(401, {{"error", "invalid_jwt"}, {"message", "Invalid JWT"}});
        // Built anew for each request; the function is looked up again from the request inside the
        // context.
        FunctionContext context{m_database, m_shared.settings,    caller.caller,
                                request,    m_shared.inviteCodes, m_shared.ksef};
        return m_functions.handle(context);
    }
    return HttpResponse::json(404, {{"message", "Not found"}});
}

} // namespace tinctoria::localbackend
