#pragma once

#include "KsefRoute.h"

namespace tinctoria::localbackend {

// POST "/companies/{cid}/statuses" {"invoiceIds": [at most 100 ids]}: {"documents": [status objects]}, one for each
// asked document of the company that has a KSeF state; ids of documents without one, of other companies' documents
// and ids that name no document at all are left unanswered. The answer's environment is "PROD" unless the control
// endpoint asks for another.
class KsefStatusesRoute : public KsefRoute {
public:
    static constexpr int maxIds = 100;

    bool matches(const QStringList& rest) const override { return rest == QStringList{QStringLiteral("statuses")}; }
    HttpResponse handle(KsefRouteContext& context) override;
};

} // namespace tinctoria::localbackend
