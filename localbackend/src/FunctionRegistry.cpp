/*
 * Routes a request to the server function named by the first path segment after "/functions/v1/".
 * The constructor fills the map, which owns the functions; handle() resolves the name through
 * nameOf() and find(), then runs the match.
 */
#include "FunctionRegistry.h"

#include "KsefConnectFunction.h"
#include "KsefProductionFunction.h"
#include "LookupCompanyFunction.h"
#include "StaffAccountFunction.h"

namespace tinctoria::localbackend {

FunctionRegistry::FunctionRegistry()
{
    add(std::make_unique<StaffAccountFunction>());
    add(std::make_unique<LookupCompanyFunction>());
    add(std::make_unique<KsefConnectFunction>());
    add(std::make_unique<KsefProductionFunction>());
}

void FunctionRegistry::add(std::unique_ptr<ServerFunction> function)
{
    // Read before the move, since the pointer is handed to the map; a second function of the same
    // name replaces the first.
    const QString name = function->name();
    m_functions[name] = std::move(function);
}

ServerFunction* FunctionRegistry::find(const QString& name) const
{
    const auto found = m_functions.find(name);
    return found == m_functions.end() ? nullptr : found->second.get();
}

QString FunctionRegistry::nameOf(const HttpRequest& request)
{
    const QStringList segments = request.segmentsAfter(QStringLiteral("/functions/v1/"));
    return segments.isEmpty() ? QString() : segments.front();
}

HttpResponse FunctionRegistry::handle(FunctionContext& context) const
{
    ServerFunction* function = find(nameOf(context.request));
    if (!function)
        return HttpResponse::json(404, {{"error", "not_found"}, {"message", "Function not found"}});
    try {
        return function->handle(context);
    } catch (const DatabaseError& failure) {
        // The database's message goes to the log only; the client gets a general 500. Other
        // exceptions pass through.
        qWarning("function %s: %s", qUtf8Printable(function->name()), failure.what());
        return HttpResponse::json(500, {{"error", "internal_error"}});
    }
}

} // namespace tinctoria::localbackend
