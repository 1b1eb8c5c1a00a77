/*
 * Turns the chosen rows into the bytes of one ZIP, a document at a time. The XML comes from the
 * store, or is downloaded and saved there first; the preview is made from the parsed invoice, and
 * both go into the same CappedZipWriter. The manifest follows the documents because it lists the
 * digests the writer has gathered by then. Each await is followed by a new question whether to go
 * on, and a refusal leaves by exception, so the caller gets a whole archive or none.
 */
#include "purchases/package/PurchaseInvoicesPackage.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "documents/pdf/KsefInvoicePreviewPdf.h"
#include "einvoicing/EinvoicingTexts.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseMetadataCsv.h"
#include "purchases/package/CappedZipWriter.h"
#include "purchases/package/PurchasePackageFiles.h"

#include <QHash>

#include <optional>
#include <utility>

namespace tinctoria {

namespace {

// One document per KSeF number: the place of its first row, the data of its last.
QList<PurchaseInvoiceMeta> distinctByNumber(const QList<PurchaseInvoiceMeta>& rows)
{
    QList<PurchaseInvoiceMeta> out;
    // Maps a number to its index in the result. Rows A, B and a newer A give the newer A at index
    // 0 and B at index 1.
    QHash<QString, qsizetype> places;
    for (const PurchaseInvoiceMeta& row : rows) {
        const auto known = places.constFind(row.ksefNumber());
        if (known != places.constEnd()) {
            out[*known] = row;
            continue;
        }
        places.insert(row.ksefNumber(), out.size());
        out.append(row);
    }
    return out;
}

// The function must be set, since calling an empty std::function throws; the progress callback, by
// contrast, is tested before use and may be empty.
void requireToContinue(const PackageMayContinue& mayContinue)
{
    if (!mayContinue())
        throw StateError(QStringLiteral("Anulowano eksport lub utracono dostęp do lakierni."));
}

} // namespace

// The arguments are taken by value or as shared pointers, so they live in the coroutine and stay
// valid across its awaits even if the caller's own copies are gone.
QCoro::Task<QByteArray> buildPurchaseInvoicesPackage(PackageMayContinue mayContinue,
                                                     std::shared_ptr<PurchaseInvoiceStore> store,
                                                     QByteArray ownPaymentsCsv, QList<PurchaseInvoiceMeta> rows,
                                                     std::shared_ptr<const PurchaseQueryClient> downloader,
                                                     PackageProgress progress)
{
    const QList<PurchaseInvoiceMeta> documents = distinctByNumber(rows);
    // Counted after repeats are merged: 60 rows with 50 different numbers are accepted.
    if (documents.isEmpty() || documents.size() > maxPackagedInvoices)
        throw StateError(QStringLiteral("Wybierz od 1 do 50 faktur. Zawęź okres lub wyszukiwanie."));
    requireToContinue(mayContinue);
    // The numbers become entry names: the reader of the rows has checked them, and so does the package, so that no
    // row can ever name a path outside the package's folders.
    for (const PurchaseInvoiceMeta& document : documents) {
        if (!isKsefNumber(document.ksefNumber()))
            throw StateError(einvoicingText::invalidKsefNumber());
    }

    const QString environment = store->environment();
    // One time is taken for the whole archive, so its entries share a date however long the
    // downloads last.
    CappedZipWriter zip(Clock::nowLocal().toDateTime());
    // Both lists go in before the first await and count towards the size cap. The CSV therefore
    // shows the store as it was when the export began.
    zip.add(QStringLiteral("zestawienie-") + environment + QStringLiteral(".csv"),
            buildPurchaseMetadataCsv(documents, *store));
    zip.add(QStringLiteral("platnosci-wlasne-") + environment + QStringLiteral(".csv"), ownPaymentsCsv);

    const int total = int(documents.size());
    for (int done = 0; done < total; ++done) {
        const PurchaseInvoiceMeta& document = documents.at(done);
        const QString number = document.ksefNumber();
        requireToContinue(mayContinue);
        QCoro::Task<std::optional<std::pair<QByteArray, FaXmlInvoice>>> reading = store->readXmlDocument(number);
        std::optional<std::pair<QByteArray, FaXmlInvoice>> saved = co_await std::move(reading);
        requireToContinue(mayContinue);
        if (!saved) {
            if (!downloader) {
                throw StateError(QStringLiteral("Brak zapisanego XML ") + document.invoiceNumber()
                                 + QStringLiteral(". Połącz się z KSeF ") + environment + u'.');
            }
            QCoro::Task<QByteArray> downloading = downloader->download(number);
            QByteArray bytes = co_await std::move(downloading);
            // A refusal here drops the downloaded bytes before they are saved. Documents saved in
            // earlier rounds stay in the store even when the export ends early.
            requireToContinue(mayContinue);
            // The store checks the bytes as an invoice of its tax number before it keeps them.
            QCoro::Task<FaXmlInvoice> saving = store->writeXml(number, bytes);
            FaXmlInvoice invoice = co_await std::move(saving);
            requireToContinue(mayContinue);
            saved.emplace(std::move(bytes), std::move(invoice));
        }
        // The preview needs the parsed invoice, while the XML entry below gets the bytes as they
        // were read or downloaded, never a rewritten form.
        QCoro::Task<QByteArray> previewing = buildKsefInvoicePreviewPdf(saved->second, number);
        const QByteArray preview = co_await std::move(previewing);
        requireToContinue(mayContinue);
        zip.add(QStringLiteral("XML/") + number + QStringLiteral(".xml"), saved->first);
        zip.add(QStringLiteral("PDF/") + number + QStringLiteral(".pdf"), preview);
        if (progress)
            progress(done + 1, total);
    }

    // Must come after every document and list, since the digests are read now. Two documents give
    // six of them: two CSVs, two XMLs and two PDFs. The manifest and the read-me are not among
    // them.
    zip.add(QStringLiteral("manifest.json"),
            purchasePackageManifest(*store, documents, zip.digests(), Clock::nowUtc()));
    zip.add(QStringLiteral("CZYTAJ.txt"), purchasePackageReadme(environment, total));
    requireToContinue(mayContinue);
    co_return zip.finish();
}

} // namespace tinctoria
