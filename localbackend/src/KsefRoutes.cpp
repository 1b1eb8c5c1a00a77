/*
 * Builds the KSeF route handlers and hands them over in a vector of owning pointers, so the caller
 * decides how long they live. A second call creates a separate set of objects.
 */
#include "KsefRoutes.h"

#include "KsefInvoicePreviewRoute.h"
#include "KsefInvoiceSendRoute.h"
#include "KsefInvoiceStateRoute.h"
#include "KsefInvoiceUpoRoute.h"
#include "KsefInvoiceXmlRoute.h"
#include "KsefPurchasesRoute.h"
#include "KsefStatusesRoute.h"

namespace tinctoria::localbackend {

std::vector<std::unique_ptr<KsefRoute>> ksefProductionRoutes()
{
    // Filled by push_back because a braced initializer list would copy its elements, and
    // unique_ptr cannot be copied.
    std::vector<std::unique_ptr<KsefRoute>> routes;
    routes.push_back(std::make_unique<KsefPurchasesRoute>());
    routes.push_back(std::make_unique<KsefStatusesRoute>());
    routes.push_back(std::make_unique<KsefInvoiceStateRoute>());
    routes.push_back(std::make_unique<KsefInvoicePreviewRoute>());
    routes.push_back(std::make_unique<KsefInvoiceSendRoute>());
    routes.push_back(std::make_unique<KsefInvoiceUpoRoute>());
    routes.push_back(std::make_unique<KsefInvoiceXmlRoute>());
    return routes;
}

} // namespace tinctoria::localbackend
