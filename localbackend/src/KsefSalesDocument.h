#pragma once

#include "Database.h"
#include "HttpResponse.h"
#include "KsefRoute.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>

namespace tinctoria::localbackend {

// What the document routes of "ksef-production" share: the sales document of the path, looked up in the owner's
// own company only, and its state with KSeF (ksef.sent_invoices, read through ksef.invoice_status).
class KsefSalesDocument {
public:
    // The document "/invoices/{id}" names in the company, as the device stored it; none for an id of no document
    // of this company (another company's document included).
    static std::optional<nlohmann::ordered_json> find(KsefRouteContext& context);
    // The id of the path's document.
    static QString idOf(const KsefRouteContext& context) { return context.rest.value(1); }
    // 404 with the Polish detail every document route answers for a document it cannot see.
    static HttpResponse notFound();
    // 405 for a method the route does not serve.
    static HttpResponse wrongMethod();
    // The status object of the document; `advance` moves it one step on, as a read from KSeF would.
    static nlohmann::ordered_json status(KsefRouteContext& context, bool advance);
    // The KSeF numbers the company's documents were accepted under, by document id.
    static std::map<QString, QString> ksefNumbers(KsefRouteContext& context);
    // Whether the document is an issued one that may go to KSeF (no proforma).
    static bool isSendable(const nlohmann::ordered_json& document);
};

} // namespace tinctoria::localbackend
