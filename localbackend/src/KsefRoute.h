#pragma once

#include "Caller.h"
#include "Database.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "KsefStandInControls.h"

#include <QString>
#include <QStringList>

namespace tinctoria::localbackend {

// What a route of "ksef-production" gets once the function has checked that the caller owns the company.
struct KsefRouteContext {
    Database& database;
    const Caller& caller;
    const HttpRequest& request;
    KsefStandInControls& controls;
    // The company of "/companies/{cid}/…", a UUID the caller owns.
    QString companyId;
    // The path segments after the company id, percent-decoded: {"purchases"}, {"invoices", "<id>", "send"}.
    QStringList rest;
};

// One route below "/functions/v1/ksef-production/companies/{cid}/". Each route is a class of its own, listed once
// in ksefProductionRoutes(); the function gives it the checked company and adds "environment": "PROD" to every
// JSON object it answers with.
class KsefRoute {
public:
    virtual ~KsefRoute() = default;
    // Whether the route serves these segments (any method: a route answers 405 itself for the wrong one).
    virtual bool matches(const QStringList& rest) const = 0;
    virtual HttpResponse handle(KsefRouteContext& context) = 0;
};

// {"detail": text}: the refusal every caller of the function shows as it is.
HttpResponse ksefRefusal(int status, const QString& detail);

// A 200 answer whose body is an XML document (a filed e-invoice, a receipt).
HttpResponse ksefXmlDocument(QByteArray xml);

// The text is a UUID in its usual form (companies and sales documents are named by one).
bool isKsefUuid(const QString& text);

} // namespace tinctoria::localbackend
