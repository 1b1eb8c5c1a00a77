#pragma once
// The hand-over of received invoices to an accountant: one ZIP of 1 to 50 documents with the XML of each exactly as
// received, a PDF preview of each, the list of the documents with the own marks, the own-payments CSV, a manifest
// with the SHA-256 of every document and list, and a Polish read-me. Built in memory; nothing is written to disk
// here, except the XML a download fetches, which is kept in the archive of received invoices.

#include "einvoicing/PurchaseInvoiceMeta.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace tinctoria {

class PurchaseInvoiceStore;
class PurchaseQueryClient;

// The most documents one package takes.
inline constexpr int maxPackagedInvoices = 50;

// Whether the export may go on: the screen is still open, the user still has access to the workshop and has not
// cancelled.
using PackageMayContinue = std::function<bool()>;
// Documents packed so far, and how many there are.
using PackageProgress = std::function<void(int done, int total)>;

// The package's bytes. Rows of one KSeF number count once (at the place of the first, with the data of the last).
// Fails with StateError "Wybierz od 1 do 50 faktur. Zawęź okres lub wyszukiwanie." for no or too many documents
// (before anything is read); "Anulowano eksport lub utracono dostęp do lakierni." whenever `mayContinue` says no
// (it is asked before the work, before and after every read, download, save and preview, and before the archive is
// closed); "Brak zapisanego XML <invoice number>. Połącz się z KSeF <environment>." for a document without saved XML
// when there is no `downloader`; "Paczka przekracza 60 MB. Wybierz mniej faktur." over the size cap. Failures of the
// archive, the download, the UTF-8 text and the invoice reader pass on unchanged.
QCoro::Task<QByteArray> buildPurchaseInvoicesPackage(PackageMayContinue mayContinue,
                                                     std::shared_ptr<PurchaseInvoiceStore> store,
                                                     QByteArray ownPaymentsCsv, QList<PurchaseInvoiceMeta> rows,
                                                     std::shared_ptr<const PurchaseQueryClient> downloader = nullptr,
                                                     PackageProgress progress = {});

} // namespace tinctoria
