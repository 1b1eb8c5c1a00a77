/*
 * Turns one backend row into an advert. The id, supplier name and headline are required; the other
 * fields are optional, and the button label has its own default text.
 */
#include "records/SupplierAd.h"

namespace tinctoria {

SupplierAd SupplierAd::fromRow(const Json& row)
{
    json::requireMap(row, "supplier_advertisements");
    SupplierAd ad;
    ad.id = json::requireString(row, "id");
    ad.supplierName = json::requireString(row, "supplier_name");
    ad.headline = json::requireString(row, "headline");
    ad.body = json::optString(row, "body");
    ad.imageUrl = json::optString(row, "image_url");
    ad.targetUrl = json::optString(row, "target_url");
    ad.buttonLabel = json::optString(row, "button_label", QStringLiteral("Zobacz ofertę"));
    return ad;
}

} // namespace tinctoria
