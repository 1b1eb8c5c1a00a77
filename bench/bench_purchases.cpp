// The purchases list of a workshop with 10,000 received invoices: the visible rows with their search, filters and
// sums as every redraw computes them, and the first load of the archive's "index.json" (read off the UI thread).

#include "support/FaXmlFixture.h"
#include "support/RunTask.h"

#include "PurchaseRows.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchasesState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace tinctoria;

constexpr int documentCount = 10'000;
const QString company = QStringLiteral("firma-bench");
const QString nip = QStringLiteral("7792389217");

struct Workshop {
    QTemporaryDir dir;
    std::shared_ptr<PurchaseInvoiceStore> invoices;
    std::shared_ptr<PurchasePaymentStore> payments;
    std::unique_ptr<PurchasesState> state;

    Workshop()
    {
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        invoices = std::make_shared<PurchaseInvoiceStore>(dir.path(), company, nip);
        payments = std::make_shared<PurchasePaymentStore>(dir.path(), company, nip);
        test::runTask(invoices->load());
        const QList<PurchaseInvoiceMeta> rows = bench::purchaseRows(documentCount);
        test::runTask(invoices->putRows(rows));
        bench::writePurchasePayments(*payments, rows);
        test::runTask(payments->load());
        PurchasesState::Inputs inputs;
        inputs.invoices = invoices;
        inputs.payments = payments;
        inputs.hasAccess = [] { return true; };
        state = std::make_unique<PurchasesState>(inputs);
        test::runTask(state->loadStores());
    }
    ~Workshop() { Clock::setFixed(std::nullopt); }
};

const QStringList searches{QString(), QStringLiteral("łódź"), QStringLiteral("fv/12"), QStringLiteral("proszki 03"),
                           QStringLiteral("5261041727")};
const QStringList filters{QStringLiteral("all"), QStringLiteral("pay"), QStringLiteral("overdue"),
                          QStringLiteral("all"), QStringLiteral("transfer")};

// One redraw's worth of work after a keystroke or a filter change: the visible rows and everything summed over them.
void visibleRowsAndSums(benchmark::State& run)
{
    Workshop workshop;
    int turn = 0;
    qsizetype shown = 0;
    for (auto _ : run) {
        workshop.state->setSearchText(searches[turn % searches.size()]);
        workshop.state->setPaymentFilter(filters[turn % filters.size()]);
        const PurchaseVisibleList visible = workshop.state->visibleList();
        const PurchaseListSummary summary = workshop.state->summaryOf(visible);
        benchmark::DoNotOptimize(summary.gross.size());
        shown += visible.rows.size();
        ++turn;
    }
    run.counters["rows"] = double(shown) / double(std::max(turn, 1));
}
BENCHMARK(visibleRowsAndSums)->Unit(benchmark::kMillisecond);

// The whole list, no search, one payment filter: every row passes through every check.
void wholeListAndSums(benchmark::State& run)
{
    Workshop workshop;
    workshop.state->setPaymentFilter(run.range(0) == 0 ? QStringLiteral("all") : QStringLiteral("pay"));
    for (auto _ : run) {
        const PurchaseVisibleList visible = workshop.state->visibleList();
        benchmark::DoNotOptimize(workshop.state->summaryOf(visible).gross.size());
    }
}
BENCHMARK(wholeListAndSums)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same for the whole list right after the payment register changed, when every balance is computed again.
void visibleRowsAndSumsAfterAPaymentChange(benchmark::State& run)
{
    Workshop workshop;
    const PurchaseInvoiceMeta first = workshop.invoices->rows().valueAt(1);
    int turn = 0;
    for (auto _ : run) {
        run.PauseTiming();
        const PurchasePaymentBasis basis = PurchasePaymentBasis::init(first.grossAmount(), first.currency(),
                                                                      QStringLiteral("2025-03-%1").arg(turn % 2 + 10));
        test::runTask(workshop.payments->setBasis(first.ksefNumber(), basis));
        run.ResumeTiming();
        const PurchaseVisibleList visible = workshop.state->visibleList();
        benchmark::DoNotOptimize(workshop.state->summaryOf(visible).ownRegister.size());
        ++turn;
    }
}
BENCHMARK(visibleRowsAndSumsAfterAPaymentChange)->Unit(benchmark::kMillisecond);

// The first load of an archive of 10,000 rows; the file is read and decoded on a worker thread.
void loadIndex(benchmark::State& run)
{
    Workshop workshop;
    const QByteArray size = QByteArray::number(QFileInfo(workshop.invoices->indexFile()).size());
    for (auto _ : run) {
        PurchaseInvoiceStore store(workshop.dir.path(), company, nip);
        test::runTask(store.load());
        benchmark::DoNotOptimize(store.rows().size());
    }
    run.SetLabel(size.toStdString() + " bytes");
}
BENCHMARK(loadIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// The work of that load on its worker thread alone.
void readIndexFile(benchmark::State& run)
{
    Workshop workshop;
    const QString path = workshop.invoices->indexFile();
    const QString scope = workshop.invoices->scopeKey();
    for (auto _ : run)
        benchmark::DoNotOptimize(readPurchaseIndexNow(path, scope)->rows.size());
}
BENCHMARK(readIndexFile)->Unit(benchmark::kMillisecond);

// The terms of a whole archive of 10,000 XML files, as the first load and every automatic pass derive them: each
// file read and parsed on a worker thread, its basis compared with the stored one (stored already, as after any
// earlier opening of the screen). "longestTurnMs" is the longest the event loop went without a turn meanwhile (a
// zero-interval timer notes every turn).
void derivePaymentTermsOfTheArchive(benchmark::State& run)
{
    Workshop workshop;
    Json documents = Json::object();
    for (qsizetype i = 0; i < workshop.invoices->rows().size(); ++i) {
        const PurchaseInvoiceMeta& row = workshop.invoices->rows().valueAt(i);
        test::FaXmlFixture xml;
        xml.number = row.invoiceNumber();
        xml.gross = row.grossAmount();
        xml.currency = row.currency();
        xml.dueDate = QStringLiteral("2025-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        QFile file(workshop.invoices->xmlFile(row.ksefNumber()));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(xml.bytes());
        documents[row.ksefNumber().toStdString()] =
            PurchasePaymentBasis::init(row.grossAmount(), row.currency(), xml.dueDate).toJson();
    }
    {
        QFile out(workshop.payments->file());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(json::dump(Json{{"scope", workshop.payments->scopeKey().toStdString()},
                                  {"events", Json::object()},
                                  {"pending", Json::object()},
                                  {"documents", documents}}));
    }
    PurchasesState::Inputs inputs = workshop.state->inputs();
    inputs.payments = std::make_shared<PurchasePaymentStore>(workshop.dir.path(), company, nip);
    test::runTask(inputs.payments->load());
    qint64 longestTurn = 0;
    for (auto _ : run) {
        PurchasesState state(inputs);
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] { longestTurn = std::max(longestTurn, sinceTurn.restart()); });
        turns.start();
        test::runTask(state.derivePaymentTerms(), std::chrono::minutes(5));
        turns.stop();
        benchmark::DoNotOptimize(state.parsedDocuments().size());
        if (state.warningText())
            run.SkipWithError("a document was not derived");
    }
    run.counters["longestTurnMs"] = double(longestTurn);
}
BENCHMARK(derivePaymentTermsOfTheArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
