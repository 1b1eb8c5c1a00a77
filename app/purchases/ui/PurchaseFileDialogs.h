#pragma once

#include "purchases/PurchaseFileServices.h"

namespace tinctoria::engine {
class FileDialogs;
class Printing;
} // namespace tinctoria::engine

namespace tinctoria {

// The purchases pages' save dialog through `dialogs`, their printing through the system print dialog of
// `printing` (either may be missing) and this program's document builders.
PurchaseFileServices purchaseFileServices(engine::FileDialogs* dialogs, engine::Printing* printing);

} // namespace tinctoria
