/*
 * Runs the export of a period as one coroutine: it opens the purchases, lets the preview edit the
 * work, gathers the chosen parts as in-memory entries and hands the finished archive to the save
 * service in a single call. Access is checked again after waits and before steps that matter,
 * because the member, the company or the screen may change meanwhile. Since saving comes last, an
 * exception at an earlier step leaves no file behind.
 */
#include "register/accountant/AccountantPackage.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "backend/BackendTimeLimit.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "documents/ArchiveEntries.h"
#include "documents/StoredZip.h"
#include "documents/ZipFiles.h"
#include "register/accountant/KsefProductionFiles.h"

namespace tinctoria {

namespace {

const QString lostAccessText = QStringLiteral("Utracono dostęp do lakierni.");
const QString nothingIssuedText = QStringLiteral("Brak wystawionych faktur w wybranym okresie.");

// Whichever condition of the check failed, the caller gets the same text.
void require(const std::function<bool()>& check)
{
    if (!check())
        throw StateError(lostAccessText);
}

// Without a filter the period runs from the first of the current month to today: on 17 May it is 1
// May to 17 May.
DateRange startingPeriod(const std::optional<DateRange>& filter)
{
    if (filter)
        return *filter;
    const QDate today = Clock::nowLocal().toDateTime().date();
    return {QDate(today.year(), today.month(), 1), today};
}

// An answer with an error status is still passed to readKsefFile, which gives a status for the
// manifest. An exception is caught neither here nor in the loop that calls this, so it ends the
// run.
QCoro::Task<KsefFileOutcome> fetchKsefFile(const AccountantPackageServices& services, const QString& path,
                                           KsefFileKind kind)
{
    QCoro::Task<KsefFileAnswer> asking = withBackendTimeLimit(services.ksefGet(path), ksefFileTimeLimit);
    const KsefFileAnswer answer = co_await std::move(asking);
    co_return readKsefFile(kind, answer);
}

} // namespace

void useKsefProduction(AccountantPackageServices& services, BackendClient& backend)
{
    BackendClient* client = &backend;
    services.hasSession = [client] { return client->auth().hasSession(); };
    // The token is read at each call, so a token renewed during a long run is used for the next
    // download.
    services.ksefGet = [client](QString path) {
        return getKsefProductionFile(*client, client->auth().accessToken(), std::move(path));
    };
}

std::function<bool()> packageAccessCheck(const AccountantPackageContext& context, QString companyId)
{
    // The functions are copied into the closure, so it does not depend on the context staying
    // alive. They are called afresh each time while companyId stays fixed, and an empty function
    // counts as lost access.
    return [registerShown = context.registerShown, memberRole = context.memberRole,
            currentCompanyId = context.currentCompanyId, companyId = std::move(companyId)] {
        return registerShown && registerShown() && memberRole && memberRole() == u"owner" && currentCompanyId
               && currentCompanyId() == companyId;
    };
}

// The context is taken by value so that it lives in the coroutine's frame; the services reference
// and the document list must survive the waits.
QCoro::Task<void> buildAccountantPackage(AccountantPackageContext context)
{
    const AccountantPackageServices& services = context.services;
    const std::optional<QString> startCompany =
        context.currentCompanyId ? context.currentCompanyId() : std::optional<QString>();
    if (!startCompany)
        throw StateError(lostAccessText);
    const std::function<bool()> check = packageAccessCheck(context, *startCompany);
    require(check);
    if (!context.host)
        throw StateError(lostAccessText);

    // The preview receives this object by reference and changes it in place, so it has to stay in
    // the frame until the dialog ends.
    AccountantPackageWork work;
    work.companyId = *startCompany;
    work.period = startingPeriod(context.periodFilter);
    // Purchases are optional: a failed opening or a missing opener leaves a note for the preview,
    // and the run goes on with sales.
    try {
        if (!services.openPurchases)
            throw StateError(QStringLiteral("no purchase stores"));
        QCoro::Task<PackagePurchases> opening = services.openPurchases();
        work.purchases = co_await std::move(opening);
    } catch (...) {
        work.purchases.reset();
        work.purchasesNote = QStringLiteral("Zakupy niedostępne: sprawdź NIP i pobrane dokumenty w zakładce Zakupy.");
    }

    require(check);
    QCoro::Task<bool> previewing = context.host->showPackagePreview(work, context.documents);
    const bool confirmed = co_await std::move(previewing);
    if (!confirmed)
        co_return;

    require(check);
    // The selection is made after the preview because the owner may have changed the period or the
    // parts there.
    const QList<Invoice> sales =
        work.includeSales ? salesDocumentsOfPeriod(context.documents, work.period) : QList<Invoice>();
    const QList<PurchaseInvoiceMeta> purchases = work.includePurchases && work.purchases
                                                     ? purchasesOfPeriod(work.purchases->rows, work.period)
                                                     : QList<PurchaseInvoiceMeta>();
    // An empty half is accepted as long as the other has something: no sales and three purchases
    // still make a package.
    if (sales.isEmpty() && (!work.includePurchases || purchases.isEmpty()))
        throw StateError(nothingIssuedText);
    // Checked before any PDF is drawn, so a period that is too long fails at once; a count equal
    // to the limit passes.
    if (sales.size() > maxPackageSalesDocuments)
        throw StateError(QStringLiteral("Wybierz krótszy okres — maksymalnie 200 dokumentów."));

    if (work.includeSales && (!services.invoicePdf || !services.salesRegisterCsv))
        throw FormatError(QStringLiteral("the package has no builder of the sales PDFs or the sales CSV"));
    ArchiveEntries entries;
    if (work.includeSales)
        entries.insert(QStringLiteral("Sprzedaz/zestawienie.csv"), services.salesRegisterCsv(sales).toUtf8());
    QList<Json> manifest;
    // Decided once for the whole run, so the documents are treated alike. Testing ksefGet here is
    // what allows fetchKsefFile to call it without a test of its own.
    const bool signedIn = services.hasSession && services.ksefGet && services.hasSession();
    for (qsizetype i = 0; i < sales.size(); ++i) {
        require(check);
        const Invoice& document = sales[i];
        // Entry names come from the position, starting with dokument_1, so characters in a
        // document's number cannot affect the path; the manifest links the entry to the number.
        const QString prefix = QStringLiteral("Sprzedaz/dokument_%1").arg(i + 1);
        const QString pdfEntry = prefix + QStringLiteral(".pdf");
        QCoro::Task<QByteArray> drawing = services.invoicePdf(document);
        QByteArray pdf = co_await std::move(drawing);
        entries.insert(pdfEntry, std::move(pdf));

        QString receiptStatus = receiptStatusWithoutSession();
        QString xmlStatus = filedXmlStatusWithoutSession();
        if (signedIn) {
            QCoro::Task<KsefFileOutcome> receipt =
                fetchKsefFile(services, ksefFilePath(context.invoiceStoreCompanyId, document.id, KsefFileKind::Receipt),
                              KsefFileKind::Receipt);
            const KsefFileOutcome receiptOutcome = co_await std::move(receipt);
            // The file is added when the outcome carries one, while the status goes into the
            // manifest either way, so a missing receipt is still accounted for.
            if (receiptOutcome.entry)
                entries.insert(prefix + QStringLiteral("-UPO-PROD.xml"), *receiptOutcome.entry);
            receiptStatus = receiptOutcome.status;
            QCoro::Task<KsefFileOutcome> filed = fetchKsefFile(
                services, ksefFilePath(context.invoiceStoreCompanyId, document.id, KsefFileKind::FiledXml),
                KsefFileKind::FiledXml);
            const KsefFileOutcome filedOutcome = co_await std::move(filed);
            if (filedOutcome.entry)
                entries.insert(prefix + QStringLiteral("-FA3-PROD.xml"), *filedOutcome.entry);
            xmlStatus = filedOutcome.status;
        }
        manifest.append(manifestDocument(pdfEntry, document.number, receiptStatus, xmlStatus));
        // Tested after each document so that an oversized run stops early instead of drawing and
        // downloading the rest.
        if (entries.totalBytes() > maxPackageBytesAfterSales)
            throw StateError(QStringLiteral("Paczka przekracza 40 MB. Wybierz krótszy okres."));
    }
    // Written after the loop because it needs the statuses of all the documents; when sales are
    // left out it is built from an empty list.
    entries.insert(QStringLiteral("manifest.json"), manifestBytes(manifest));
    entries.insert(QStringLiteral("CZYTAJ.txt"), readMeBytes());

    // A non-empty list here implies that work.purchases is set, because the list was filled from
    // its rows, so the dereference below holds.
    if (work.includePurchases && !purchases.isEmpty()) {
        QCoro::Task<QByteArray> packing = work.purchases->buildPackage(check, purchases);
        const QByteArray received = co_await std::move(packing);
        // The received package is unpacked and its files are put under "Zakupy/", which keeps
        // their names apart from the sales entries and avoids a ZIP inside the ZIP. The limits
        // bound the number of entries and the bytes accepted.
        const ArchiveEntries files = readZipFiles(received, ZipLimits{maxStoredZipEntries, maxPackageBytes});
        for (const ArchiveEntries::Entry& file : files.entries())
            entries.insert(QStringLiteral("Zakupy/") + file.first, file.second);
    }

    // The last access check; there is no wait between here and the save, so the coroutine is not
    // suspended in between.
    require(check);
    // Tests the total again because the purchases were added after the smaller limit for sales was
    // applied.
    if (entries.totalBytes() > maxPackageBytes)
        throw StateError(QStringLiteral("Paczka przekracza 80 MB. Wybierz krótszy okres."));
    const QByteArray archive = writeStoredZip(entries);
    if (!services.saveFile)
        throw FormatError(QStringLiteral("the package has nowhere to be saved"));
    const QString path = services.saveFile(packageFileName(work.period, Clock::nowUtc()), archive);
    context.host->showSnack(QStringLiteral("Zapisano paczkę: ") + path);
}

} // namespace tinctoria
