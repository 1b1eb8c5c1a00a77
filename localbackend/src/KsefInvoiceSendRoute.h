#pragma once

#include "KsefRoute.h"

namespace tinctoria::localbackend {

// POST "/companies/{cid}/invoices/{id}/send" {"revision", "productionConfirmed": true}: sends the previewed revision
// of an issued document as an FA(3) e-invoice, once the company is connected, and never twice; answers the status
// object ("submitted"). Refused (with the reason): no production confirmation (400), no saved connection or one of
// another NIP, a seller NIP other than the connection's, a revision other than the stored one, a document sent
// before (409), a document the writer refuses (422).
class KsefInvoiceSendRoute : public KsefRoute {
public:
    bool matches(const QStringList& rest) const override
    {
        return rest.size() == 3 && rest.front() == u"invoices" && rest.back() == u"send";
    }
    HttpResponse handle(KsefRouteContext& context) override;
};

} // namespace tinctoria::localbackend
