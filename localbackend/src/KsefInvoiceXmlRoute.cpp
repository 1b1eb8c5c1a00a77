/*
 * Returns the XML saved when the document was sent and does not write it anew, so later edits to
 * the sales document do not show in it. The lookup needs no state, so a rejected document's XML is
 * served too.
 */
#include "KsefInvoiceXmlRoute.h"

#include "KsefSalesDocument.h"

namespace tinctoria::localbackend {

HttpResponse KsefInvoiceXmlRoute::handle(KsefRouteContext& context)
{
    if (context.request.method != "GET")
        return KsefSalesDocument::wrongMethod();
    if (!KsefSalesDocument::find(context))
        return KsefSalesDocument::notFound();
    const std::optional<QString> xml = context.database.scalar(
        QStringLiteral("select xml from ksef.sent_invoices where company_id = ?::uuid and invoice_id = ?::uuid"),
        {context.companyId, KsefSalesDocument::idOf(context)});
    if (!xml)
        return ksefRefusal(404, QStringLiteral("Dokument nie został jeszcze wysłany do KSeF."));
    return ksefXmlDocument(xml->toUtf8());
}

} // namespace tinctoria::localbackend
