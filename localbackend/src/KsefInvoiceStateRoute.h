#pragma once

#include "KsefRoute.h"

namespace tinctoria::localbackend {

// GET "/companies/{cid}/invoices/{id}": the document's status object ("not_sent" until it is sent). Each read of a
// sent document moves it on: "submitted", then "processing", then "accepted" with its KSeF number or "rejected" with
// the reason.
class KsefInvoiceStateRoute : public KsefRoute {
public:
    bool matches(const QStringList& rest) const override { return rest.size() == 2 && rest.front() == u"invoices"; }
    HttpResponse handle(KsefRouteContext& context) override;
};

} // namespace tinctoria::localbackend
