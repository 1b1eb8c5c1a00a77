#pragma once

#include "KsefRoute.h"

namespace tinctoria::localbackend {

// POST "/companies/{cid}/purchases": the invoices other parties issued to the company's tax number.
//   {"action": "query", "dateType": "Issue" | "PermanentStorage", "from", "to", "page"} → one page of metadata rows
//     with "hasMore", "isTruncated" and "permanentStorageHwmDate" ("Issue" compares local days, "PermanentStorage"
//     UTC instants);
//   {"action": "download", "ksefNumber"} → the FA XML of one document addressed to the company, else 404.
class KsefPurchasesRoute : public KsefRoute {
public:
    bool matches(const QStringList& rest) const override { return rest == QStringList{QStringLiteral("purchases")}; }
    HttpResponse handle(KsefRouteContext& context) override;

private:
    static HttpResponse query(KsefRouteContext& context, const QString& nip, const nlohmann::ordered_json& body);
    static HttpResponse download(KsefRouteContext& context, const QString& nip, const nlohmann::ordered_json& body);
};

} // namespace tinctoria::localbackend
