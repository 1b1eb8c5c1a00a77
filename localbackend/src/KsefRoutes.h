#pragma once

#include "KsefRoute.h"

#include <memory>
#include <vector>

namespace tinctoria::localbackend {

// The routes of "ksef-production", each in a file of its own; a new route is one more line here.
std::vector<std::unique_ptr<KsefRoute>> ksefProductionRoutes();

} // namespace tinctoria::localbackend
