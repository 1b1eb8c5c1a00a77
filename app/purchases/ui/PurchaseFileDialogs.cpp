/*
 * Connects the purchases pages' saving and printing to the engine. The lambdas keep raw pointers,
 * so the dialogs and the printing object must outlive the returned services. A null argument
 * leaves its service unassigned here, while the document builders are added either way.
 */
#include "purchases/ui/PurchaseFileDialogs.h"

#include "engine/Printing.h"
#include "purchases/package/PurchaseDocumentBuilders.h"
#include "shell/ui/SaveBytesAs.h"

namespace tinctoria {

PurchaseFileServices purchaseFileServices(engine::FileDialogs* dialogs, engine::Printing* printing)
{
    PurchaseFileServices services;
    if (dialogs) {
        services.saveBytesAs = [dialogs](QStringList extensions, QByteArray bytes, QString name) {
            return saveBytesAs(*dialogs, std::move(extensions), std::move(bytes), std::move(name));
        };
    }
    if (printing) {
        services.print = [printing](QByteArray pdf, QString jobName) {
            return printing->printWithDialog(engine::PrintJob{std::move(pdf), std::move(jobName), {}, {}});
        };
    }
    return withPurchaseDocumentBuilders(std::move(services));
}

} // namespace tinctoria
