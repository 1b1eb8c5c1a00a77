// The accountant's hand-over: the PDF preview of a received invoice of 200 lines (goal: within 150 ms), the package
// of 50 received invoices of 20 lines each (goal: within 2 s) and the three CSV registers of 10,000 rows each
// (goal: each within 200 ms); beside them the archive alone at its 60,000,000-byte cap.

#include "support/FaXmlFixture.h"
#include "support/InvoiceFixtures.h"
#include "support/RunTask.h"

#include "base/Clock.h"
#include "documents/SalesRegisterCsv.h"
#include "documents/pdf/KsefInvoicePreviewPdf.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseMetadataCsv.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/package/CappedZipWriter.h"
#include "purchases/package/PurchaseInvoicesPackage.h"

#include "BenchSupport.h"
#include "PurchaseRows.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using namespace tinctoria;

// Generates invoices, metadata rows and payments, and times the PDF preview, the package, the
// capped archive and the CSV registers built from them. Stores prepares the invoice and payment
// stores in a temporary directory, under one company and tax number and with the clock fixed.
// Input is made before each timing loop; builders that return tasks are run to their end inside it
// by test::runTask, so waiting for them is part of the result.
const QString company = QStringLiteral("firma-bench");
const QString nip = QStringLiteral("7792389217");
// Must equal, character for character, the line that FaXmlFixture writes. QString::replace changes
// nothing when it finds no match, and the invoice would then keep its single line whatever count
// was asked for.
const QString fixtureLine = QStringLiteral(
    "<FaWiersz><NrWierszaFa>1</NrWierszaFa><P_7>Farba proszkowa RAL 9005</P_7><P_8A>kg</P_8A><P_8B>20</P_8B>"
    "<P_9A>50.00</P_9A><P_11>1000.00</P_11><P_12>23</P_12></FaWiersz>");

// An invoice from the seller with `count` lines.
QByteArray invoiceOfLines(int count, const QString& number = QStringLiteral("FV/2025/03/17"))
{
    test::FaXmlFixture fixture;
    fixture.number = number;
    QString lines;
    for (int i = 1; i <= count; ++i) {
        lines += QStringLiteral("<FaWiersz><NrWierszaFa>%1</NrWierszaFa><P_7>Farba proszkowa RAL %2, struktura drobna, "
                                "opakowanie 20 kg</P_7><P_8A>kg</P_8A><P_8B>%3</P_8B><P_9A>%4.50</P_9A>"
                                "<P_11>%5.00</P_11><P_12>23</P_12></FaWiersz>")
                     .arg(i)
                     .arg(7000 + i)
                     .arg(20 + i % 7)
                     .arg(40 + i % 13)
                     .arg((20 + i % 7) * (40 + i % 13));
    }
    QString text = fixture.text();
    text.replace(fixtureLine, lines);
    return text.toUtf8();
}

// The directory is declared first and so is removed last, after this object has let go of both
// stores.
struct Stores {
    QTemporaryDir dir;
    std::shared_ptr<PurchaseInvoiceStore> invoices;
    std::shared_ptr<PurchasePaymentStore> payments;
    QList<PurchaseInvoiceMeta> rows;

    explicit Stores(int count)
    {
        // The fixed time is global and is set before the stores are made.
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        invoices = std::make_shared<PurchaseInvoiceStore>(dir.path(), company, nip);
        payments = std::make_shared<PurchasePaymentStore>(dir.path(), company, nip);
        rows = bench::purchaseRows(count);
        bench::writePurchasePayments(*payments, rows);
        // Both loads run to their end before putRows adds the metadata; the payments were written
        // before either.
        test::runTask(invoices->load());
        test::runTask(payments->load());
        test::runTask(invoices->putRows(rows));
    }
    // Releases the clock for the whole process, so two Stores must not overlap: the first to go
    // would unfix the time for the other.
    ~Stores() { Clock::setFixed(std::nullopt); }
};

void previewPdf(benchmark::State& run)
{
    // Parsing stays outside the loop, so only the building of the PDF is timed.
    const FaXmlInvoice invoice = FaXmlInvoice::parse(QString::fromUtf8(invoiceOfLines(int(run.range(0)))), nip);
    const std::optional<QString> number = bench::purchaseNumber(1);
    qsizetype bytes = 0;
    for (auto _ : run) {
        bytes = test::runTask(buildKsefInvoicePreviewPdf(invoice, number)).size();
        benchmark::DoNotOptimize(bytes);
    }
    run.counters["bytes"] = double(bytes);
}
// The run with 20 lines has the size of one document in packageOfFifty, which helps to judge how
// much of the package's time goes on previews.
BENCHMARK(previewPdf)->Arg(200)->Arg(20)->Unit(benchmark::kMillisecond);

// Fifty saved documents read, parsed, previewed, deflated and hashed into one archive.
void packageOfFifty(benchmark::State& run)
{
    Stores stores(maxPackagedInvoices);
    for (int i = 0; i < maxPackagedInvoices; ++i)
        test::runTask(stores.invoices->writeXml(bench::purchaseNumber(i),
                                                invoiceOfLines(20, QStringLiteral("FV/%1/2025").arg(i))));
    // Exported once beforehand, so the payments CSV is an input to the package and its cost is not
    // in the package's time.
    const QByteArray ownPayments = stores.payments->exportCsv(stores.rows);
    qsizetype bytes = 0;
    for (auto _ : run) {
        bytes =
            test::runTask(buildPurchaseInvoicesPackage([] { return true; }, stores.invoices, ownPayments, stores.rows))
                .size();
        benchmark::DoNotOptimize(bytes);
    }
    run.counters["bytes"] = double(bytes);
}
BENCHMARK(packageOfFifty)->Unit(benchmark::kMillisecond);

// The archive at its cap: thirty XML documents of 2,000,000 bytes each, deflated and hashed.
void archiveAtTheCap(benchmark::State& run)
{
    // The cut is by byte count and may fall inside an element; the archive writer is given plain
    // bytes and no XML is parsed here.
    const QByteArray document = invoiceOfLines(10000).left(2'000'000);
    for (auto _ : run) {
        CappedZipWriter zip(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        // Tests the size before adding. At 58,000,000 bytes the thirtieth document still fits, as
        // the sum equals the cap exactly; a further one would make 62,000,000 and ends the loop.
        for (int i = 0; zip.totalBytes() + document.size() <= CappedZipWriter::maxTotalBytes; ++i)
            zip.add(QStringLiteral("XML/%1.xml").arg(i), document);
        benchmark::DoNotOptimize(zip.finish().size());
    }
    run.counters["entryBytes"] = double(document.size());
}
BENCHMARK(archiveAtTheCap)->Unit(benchmark::kMillisecond);

void purchaseListCsv(benchmark::State& run)
{
    // Only metadata and payments are prepared; unlike in packageOfFifty, no XML is written for
    // these rows.
    Stores stores(10'000);
    for (auto _ : run)
        benchmark::DoNotOptimize(buildPurchaseMetadataCsv(stores.rows, *stores.invoices).size());
}
BENCHMARK(purchaseListCsv)->Unit(benchmark::kMillisecond);

// Every third document with a stored basis and every ninth with a payment.
void ownPaymentsCsv(benchmark::State& run)
{
    Stores stores(10'000);
    for (auto _ : run)
        benchmark::DoNotOptimize(stores.payments->exportCsv(stores.rows).size());
}
BENCHMARK(ownPaymentsCsv)->Unit(benchmark::kMillisecond);

void salesRegisterCsv(benchmark::State& run)
{
    QList<Invoice> documents;
    documents.reserve(10'000);
    for (int i = 0; i < 10'000; ++i) {
        Invoice document = test::sampleInvoice(QStringLiteral("bench-%1").arg(i));
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("FV/%1/2026").arg(i);
        // Quantity and price vary with i, so the rows carry different amounts: document 10 gets
        // 2001 and 4870.
        document.lines.append(test::invoiceLine(QStringLiteral("Malowanie ramy"), 2000 + i % 9, 4500 + 37 * i));
        documents.append(std::move(document));
    }
    for (auto _ : run)
        benchmark::DoNotOptimize(buildSalesRegisterCsv(documents).size());
}
BENCHMARK(salesRegisterCsv)->Unit(benchmark::kMillisecond);

} // namespace

// A QGuiApplication is used because Qt's fonts, which drawing text into a PDF relies on, need one;
// a QCoreApplication would not be enough.
int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks<QGuiApplication>(argc, argv); }
