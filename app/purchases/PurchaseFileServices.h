#pragma once
// What the purchases pages need to hand a file to the user: the save dialog, the system print dialog and the
// builders of the documents they hand over (the preview's PDF, the accountant's package). Any may be missing (tests,
// a host without the plug-in): that way then fails with the page's own message.

#include "einvoicing/FaXmlInvoice.h"
#include "einvoicing/PurchaseInvoiceMeta.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class PurchaseInvoiceStore;
class PurchaseQueryClient;

struct PurchaseFileServices {
    // Writes the bytes where the user chooses and gives the path; none when the dialog was cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QStringList extensions, QByteArray bytes, QString name)>
        saveBytesAs;
    // Hands the PDF to the system print dialog under the job name; false when the user cancelled.
    std::function<QCoro::Task<bool>(QByteArray pdf, QString jobName)> print;
    // The printable rendering of a received invoice (buildKsefInvoicePreviewPdf).
    std::function<QCoro::Task<QByteArray>(FaXmlInvoice invoice, std::optional<QString> ksefNumber)> buildPreviewPdf;
    // The package of received invoices (buildPurchaseInvoicesPackage).
    std::function<QCoro::Task<QByteArray>(
        std::function<bool()> mayContinue, std::shared_ptr<PurchaseInvoiceStore> store, QByteArray ownPaymentsCsv,
        QList<PurchaseInvoiceMeta> rows, std::shared_ptr<const PurchaseQueryClient> downloader,
        std::function<void(int done, int total)> progress)>
        buildPackage;
};

} // namespace tinctoria
