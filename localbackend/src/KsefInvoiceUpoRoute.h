#pragma once

#include "KsefRoute.h"

namespace tinctoria::localbackend {

// GET "/companies/{cid}/invoices/{id}/upo": the acceptance receipt (UPO v4-3) of an accepted document; 404 before.
class KsefInvoiceUpoRoute : public KsefRoute {
public:
    bool matches(const QStringList& rest) const override
    {
        return rest.size() == 3 && rest.front() == u"invoices" && rest.back() == u"upo";
    }
    HttpResponse handle(KsefRouteContext& context) override;
};

} // namespace tinctoria::localbackend
