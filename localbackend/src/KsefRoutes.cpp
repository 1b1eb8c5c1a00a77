#include "KsefRoutes.h"

#include "KsefPurchasesRoute.h"

namespace tinctoria::localbackend {

std::vector<std::unique_ptr<KsefRoute>> ksefProductionRoutes()
{
    std::vector<std::unique_ptr<KsefRoute>> routes;
    routes.push_back(std::make_unique<KsefPurchasesRoute>());
    return routes;
}

} // namespace tinctoria::localbackend
