#pragma once

#include "KsefRoute.h"

namespace tinctoria::localbackend {

// GET "/companies/{cid}/invoices/{id}/xml": the FA(3) e-invoice as it was sent; 404 before it was.
class KsefInvoiceXmlRoute : public KsefRoute {
public:
    bool matches(const QStringList& rest) const override
    {
        return rest.size() == 3 && rest.front() == u"invoices" && rest.back() == u"xml";
    }
    HttpResponse handle(KsefRouteContext& context) override;
};

} // namespace tinctoria::localbackend
