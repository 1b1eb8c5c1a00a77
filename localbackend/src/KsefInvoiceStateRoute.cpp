/*
 * Answers a status read that may also write: asking for the status with true can move a sent
 * document on, so the change is committed before the answer is returned.
 */
#include "KsefInvoiceStateRoute.h"

#include "KsefSalesDocument.h"

namespace tinctoria::localbackend {

HttpResponse KsefInvoiceStateRoute::handle(KsefRouteContext& context)
{
    if (context.request.method != "GET")
        return KsefSalesDocument::wrongMethod();
    Database::Transaction transaction(context.database);
    if (!KsefSalesDocument::find(context))
        return KsefSalesDocument::notFound();
    const nlohmann::ordered_json status = KsefSalesDocument::status(context, true);
    transaction.commit();
    return HttpResponse::json(200, status);
}

} // namespace tinctoria::localbackend
