/*
 * Sets the two document builders in a services value taken by copy, so its other services come
 * back as the caller gave them.
 */
#include "purchases/package/PurchaseDocumentBuilders.h"

#include "documents/pdf/KsefInvoicePreviewPdf.h"
#include "purchases/package/PurchaseInvoicesPackage.h"

namespace tinctoria {

PurchaseFileServices withPurchaseDocumentBuilders(PurchaseFileServices services)
{
    services.buildPreviewPdf = &buildKsefInvoicePreviewPdf;
    services.buildPackage = &buildPurchaseInvoicesPackage;
    return services;
}

} // namespace tinctoria
