#pragma once

#include "KsefRoute.h"

namespace tinctoria::localbackend {

// POST "/companies/{cid}/invoices/{id}/preview": what would be sent, for an issued document that is no proforma and
// was not sent yet: {"revision" (the document's, to be sent back), "number", "nip" (the seller's), "grossCents",
// "currency"}. A document that cannot be written as an FA(3) e-invoice is refused with the reason (422).
class KsefInvoicePreviewRoute : public KsefRoute {
public:
    bool matches(const QStringList& rest) const override
    {
        return rest.size() == 3 && rest.front() == u"invoices" && rest.back() == u"preview";
    }
    HttpResponse handle(KsefRouteContext& context) override;
};

} // namespace tinctoria::localbackend
