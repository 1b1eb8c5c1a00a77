/*
 * Shows the owner what a send would file, without storing anything itself. The document must
 * exist, be sendable and still be unsent; it is then written as an e-invoice on trial, and the
 * answer is put together from the stored document and the server's own gross. The revision
 * answered here is the one the send route compares with the stored document.
 */
#include "KsefInvoicePreviewRoute.h"

#include "Fa3Writer.h"
#include "KsefInvoiceAmounts.h"
#include "KsefSalesDocument.h"

#include <QDateTime>

namespace tinctoria::localbackend {

HttpResponse KsefInvoicePreviewRoute::handle(KsefRouteContext& context)
{
    using Json = nlohmann::ordered_json;
    if (context.request.method != "POST")
        return KsefSalesDocument::wrongMethod();
    const std::optional<Json> document = KsefSalesDocument::find(context);
    if (!document)
        return KsefSalesDocument::notFound();
    if (!KsefSalesDocument::isSendable(*document))
        return ksefRefusal(409, QStringLiteral("Do KSeF trafia wystawiona faktura, nie szkic ani proforma."));
    // A status without a state reads as an empty string and is refused as well.
    if (KsefSalesDocument::status(context, false).value("state", std::string()) != "not_sent")
        return ksefRefusal(409, QStringLiteral("Dokument został już wysłany do KSeF."));
    // The preview is what would go: a document the writer refuses is refused here already.
    Fa3Source source;
    source.invoice = *document;
    source.createdAt = QDateTime::currentDateTimeUtc();
    source.ksefNumbers = KsefSalesDocument::ksefNumbers(context);
    qint64 gross = 0;
    try {
        // The XML is dropped; the call is made only for the refusal it may throw.
        writeFa3(source);
        gross = ksefGrossTotal(document->value("lines", Json::array()));
    } catch (const KsefDocumentRefusal& refusal) {
        return ksefRefusal(422, refusal.detail());
    }
    const Json extras = document->value("extras", Json::object());
    Json preview = Json::object();
    preview["revision"] = document->value("revision", Json(0));
    preview["number"] = document->value("number", std::string());
    preview["nip"] =
        tenDigitNip(QString::fromStdString(document->value("seller", Json::object()).value("nip", std::string())))
            .toStdString();
    preview["grossCents"] = gross;
    // The guard is needed because value() throws on JSON that is not an object, such as a null
    // "extras".
    preview["currency"] = extras.is_object() ? extras.value("currency", std::string("PLN")) : std::string("PLN");
    return HttpResponse::json(200, preview);
}

} // namespace tinctoria::localbackend
