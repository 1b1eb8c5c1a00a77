/*
 * Guards the e-invoicing routes and shapes their answers. A request passes the checks in a fixed
 * order: signed in (401), a known path (404), owner of the company (403), rate limit (429); only
 * then does the matching route run with the checked company. Whatever comes back, refusals
 * included, passes through one step that adds the environment to JSON objects. The helpers for
 * refusals and XML answers are shared with the routes.
 */
#include "KsefProductionFunction.h"

#include "KsefCompanyOwner.h"
#include "KsefRoutes.h"

namespace tinctoria::localbackend {

namespace {

// The environment goes into every JSON object answered, refusals included, so no route can forget it; a route that
// names one itself (the control endpoint can make it another) keeps its own.
HttpResponse withEnvironment(HttpResponse response)
{
    // XML answers leave here untouched; the prefix test also accepts a content type with a charset
    // after it.
    if (!response.header("content-type").startsWith("application/json"))
        return response;
    auto body = nlohmann::ordered_json::parse(response.body.toStdString(), nullptr, false);
    // Arrays and bodies that do not parse have no place for a member and go out as they are.
    if (!body.is_object())
        return response;
    if (!body.contains("environment"))
        body["environment"] = "PROD";
    response.body = QByteArray::fromStdString(body.dump());
    return response;
}

} // namespace

bool isKsefUuid(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return pattern.match(text).hasMatch();
}

HttpResponse ksefRefusal(int status, const QString& detail)
{
    return HttpResponse::json(status, {{"detail", detail.toStdString()}});
}

HttpResponse ksefXmlDocument(QByteArray xml)
{
    HttpResponse response;
    response.status = 200;
    response.body = std::move(xml);
    response.setHeader("content-type", "application/xml; charset=utf-8");
    return response;
}

KsefProductionFunction::KsefProductionFunction()
    : m_routes(ksefProductionRoutes())
{
}

HttpResponse KsefProductionFunction::handle(FunctionContext& context) { return withEnvironment(route(context)); }

HttpResponse KsefProductionFunction::route(FunctionContext& context)
{
    if (!context.caller.signedIn())
        return ksefRefusal(401, QStringLiteral("Zaloguj się ponownie."));
    // {"ksef-production", "companies", cid, …}
    const QStringList segments = context.request.segmentsAfter(QStringLiteral("/functions/v1/"));
    // A path that ends at the company id has three segments and names no route;
    // "companies/{cid}/purchases" after the function's name makes four.
    if (segments.size() < 4 || segments.at(1) != u"companies")
        return ksefRefusal(404, QStringLiteral("Nie znaleziono usługi KSeF."));
    const QString companyId = segments.at(2);
    const QStringList rest = segments.mid(3);
    KsefRoute* route = nullptr;
    // The first match wins, so the order of the list matters if two routes ever accept the same
    // segments.
    for (const auto& candidate : m_routes) {
        if (candidate->matches(rest)) {
            route = candidate.get();
            break;
        }
    }
    if (!route)
        return ksefRefusal(404, QStringLiteral("Nie znaleziono usługi KSeF."));
    // Only the company's owner reaches KSeF; other members, other companies and unknown ids are told the same.
    const QString refused = QStringLiteral("Dostęp do KSeF ma tylko właściciel lakierni.");
    // Checked before the rate limit, so a caller who is not the owner does not use up a limit
    // meant for the owner's next request.
    if (!ownsCompany(context.database, companyId, context.caller.userId))
        return HttpResponse::json(403, {{"detail", refused.toStdString()}, {"code", "owner_required"}});
    if (const auto limit = context.ksef.takeRateLimit()) {
        // A limit without a body gives a bare 429, with no JSON object for the environment to be
        // added to.
        HttpResponse limited = limit->body.is_null() ? HttpResponse::empty(429) : HttpResponse::json(429, limit->body);
        if (limit->retryAfter)
            limited.setHeader("retry-after", limit->retryAfter->toUtf8());
        return limited;
    }
    // The context holds references into this call, so a route must not keep it after handle()
    // returns.
    KsefRouteContext routeContext{context.database, context.caller, context.request, context.ksef, companyId, rest};
    return route->handle(routeContext);
}

} // namespace tinctoria::localbackend
