#pragma once

#include "purchases/PurchaseFileServices.h"

namespace tinctoria {

// The services with this program's builders of the invoice preview's PDF and of the package of received invoices.
PurchaseFileServices withPurchaseDocumentBuilders(PurchaseFileServices services);

} // namespace tinctoria
