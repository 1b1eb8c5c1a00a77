// The settlements ledger of a workshop with 10,000 issued sales documents and 10,000 received invoices whose bases
// are stored: building its rows, the filters of every redraw, and a bank file of 1,000 supplier operations matched
// against the archive.

#include "support/RunTask.h"

#include "PurchaseRows.h"

#include "base/Clock.h"
#include "invoices/model/Invoice.h"
#include "purchases/PurchaseBankCsv.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "register/ledger/SettlementsLedgerState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace tinctoria;

// Each benchmark builds its own Workshop, which fixes the clock, fills the purchase stores in a
// temporary folder and keeps a list of sales invoices. Two benchmarks reach that data through the
// SettlementsSource made by source(): one times the load itself, the other loads once and times
// only the filters. The third skips the source and matches generated CSV operations directly
// against the two stores. The clock is shared by the whole process, so only one Workshop should be
// alive at a time.
constexpr int documentCount = 10'000;
const QString company = QStringLiteral("firma-bench");
const QString nip = QStringLiteral("7792389217");

// Every field is derived from the index, so each run gets the same documents. The remainders
// spread customers, due dates and payments over the list.
QList<Invoice> salesDocuments()
{
    QList<Invoice> documents;
    documents.reserve(documentCount);
    for (int i = 0; i < documentCount; ++i) {
        Invoice document;
        document.id = QStringLiteral("sale-%1").arg(i);
        document.companyId = company;
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("FV/%1/2025").arg(i);
        // Days stop at 28, so the date is valid in every month: i = 30 gives 2025-07-03. With the
        // clock fixed at 20 March 2025, the due dates fall on both sides of today.
        document.dueDate = QStringLiteral("2025-%1-%2")
                               .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                               .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        document.method = QStringLiteral("Przelew");
        document.buyer = Json{{"name", QStringLiteral("Klient %1").arg(i % 300).toStdString()},
                              {"address", "Długa 1"},
                              {"nip", QStringLiteral("52600%1").arg(i % 300, 5, 10, QLatin1Char('0')).toStdString()}};
        InvoiceLine line;
        line.name = QStringLiteral("Malowanie");
        line.quantity = 1000;
        line.unit = QStringLiteral("szt.");
        line.price = 10000 + i;
        line.vat = QStringLiteral("23");
        line.priceMode = QStringLiteral("net");
        document.lines = {line};
        // 3,334 documents carry a payment. As 3 divides 12, they are due only in months 1, 4, 7
        // and 10.
        if (i % 3 == 0)
            document.payments =
                Json::array({Json{{"id", "p"}, {"amount", 5000}, {"date", "2025-03-01"}, {"note", ""}}});
        documents.append(document);
    }
    return documents;
}

struct Workshop {
    // Declared first and therefore destroyed last, so the folder outlives this object's hold on
    // the stores that work in it.
    QTemporaryDir dir;
    PurchaseStores stores;
    QList<Invoice> documents = salesDocuments();
    QList<PurchaseInvoiceMeta> rows = bench::purchaseRows(documentCount);

    // The order matters: the clock is fixed before the stores are created, the invoice store is
    // loaded before rows are put into it, and the payments are written before the payment store is
    // loaded.
    Workshop()
    {
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        stores.invoices = std::make_shared<PurchaseInvoiceStore>(dir.path(), company, nip);
        stores.payments = std::make_shared<PurchasePaymentStore>(dir.path(), company, nip);
        test::runTask(stores.invoices->load());
        test::runTask(stores.invoices->putRows(rows));
        bench::writePurchasePayments(*stores.payments, rows, 1);
        test::runTask(stores.payments->load());
    }
    ~Workshop() { Clock::setFixed(std::nullopt); }

    // The callbacks capture this, so the Workshop must outlive the source and every task it
    // starts. The benchmarks ensure that by declaring the Workshop first.
    std::shared_ptr<SettlementsSource> source()
    {
        SettlementsSource::Inputs inputs;
        inputs.canRead = [] { return true; };
        inputs.loadInvoices = [this]() -> QCoro::Task<QList<Invoice>> {
            QList<Invoice> copy = documents;
            co_return copy;
        };
        inputs.openStores = [this]() -> QCoro::Task<PurchaseStores> {
            // Copies the shared pointers, so the source works on the very stores the Workshop
            // filled.
            PurchaseStores copy = stores;
            co_return copy;
        };
        return std::make_shared<SettlementsSource>(inputs);
    }
};

// The whole load: the sales rows, the archive's XML files looked for off the UI thread, and the purchase rows.
void loadLedgerRows(benchmark::State& run)
{
    Workshop workshop;
    const std::shared_ptr<SettlementsSource> source = workshop.source();
    qsizetype rows = 0;
    for (auto _ : run) {
        const SettlementsData data = test::runTask(source->loadSettlements());
        rows = data.entries.size();
        // One entry is expected per sales document and one per purchase row, 20,000 together; any
        // other count ends the run with an error instead of a misleading time.
        if (rows != 2 * documentCount)
            run.SkipWithError("rows are missing");
    }
    run.counters["rows"] = double(rows);
}
// Part of the load runs on another thread, which the main thread's CPU time would not include, so
// wall time is used.
BENCHMARK(loadLedgerRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three lists are read with the same turn and have five entries each, so they act as five
// fixed combinations: turn 2 is always "fv/12" with "Wszystkie" and "Po terminie". Adding an entry
// to one list alone would change the pairing.
const QStringList searches{QString(), QStringLiteral("klient 12"), QStringLiteral("fv/12"), QStringLiteral("526000"),
                           QStringLiteral("łódź")};
const QStringList directions{QStringLiteral("Wszystkie"), QStringLiteral("Do otrzymania"), QStringLiteral("Wszystkie"),
                             QStringLiteral("Do zapłaty"), QStringLiteral("Wszystkie")};
const QStringList dueStates{QStringLiteral("Wszystkie"), QStringLiteral("Wszystkie"), QStringLiteral("Po terminie"),
                            QStringLiteral("Najbliższe 7 dni"), QStringLiteral("Wszystkie")};

// One redraw after a keystroke or a filter change: the visible rows, the totals and the schedule's counts.
void filterLedgerRows(benchmark::State& run)
{
    Workshop workshop;
    SettlementsLedgerState::Inputs inputs;
    inputs.source = workshop.source();
    SettlementsLedgerState state(inputs);
    state.start();
    // The load started by start() must finish before the loop, otherwise the first passes would
    // filter a list that is not there yet.
    test::waitUntil([&state] { return state.data().has_value() && !state.busy(); });
    int turn = 0;
    qsizetype shown = 0;
    for (auto _ : run) {
        state.setSearch(searches[turn % searches.size()]);
        state.setDirectionFilter(directions[turn % directions.size()]);
        state.setStateFilter(dueStates[turn % dueStates.size()]);
        const LedgerRows rows = state.visibleRows();
        const QList<LedgerTotal> totals = SettlementsLedgerState::totalsOf(rows);
        benchmark::DoNotOptimize(totals.size());
        benchmark::DoNotOptimize(state.bucketCount(QStringLiteral("Po terminie")));
        shown += rows.size();
        ++turn;
    }
    // The average number of visible rows per pass; the lower bound of 1 avoids dividing by zero
    // when no pass ran.
    run.counters["rows"] = double(shown) / double(std::max(turn, 1));
}
BENCHMARK(filterLedgerRows)->Unit(benchmark::kMillisecond);

// 1,000 operations of a bank file matched to the archive, as the dialog draws them.
void matchBankOperations(benchmark::State& run)
{
    Workshop workshop;
    QString text = QStringLiteral("id;data;kwota;waluta;nip;faktura;tytul\n");
    for (int i = 0; i < 1000; ++i) {
        // Takes every tenth row, 0 to 9,990, so no two operations refer to the same row.
        const PurchaseInvoiceMeta& row = workshop.rows.at(i * 10 % documentCount);
        // Odd operations quote the invoice number and even ones the KSeF number, so both kinds of
        // reference are exercised. The first arg() fills both places marked %1; the second call
        // then fills the currency and the reference together.
        text += QStringLiteral("op-%1;2025-03-18;-10,00;%2;5261041727;%3;Przelew %1\n")
                    .arg(i)
                    .arg(row.currency(), i % 2 ? row.invoiceNumber() : row.ksefNumber());
    }
    const QList<PurchaseBankOperation> operations = parsePurchaseBankCsv(text);
    const Instant now = Clock::nowLocal();
    qsizetype matched = 0;
    for (auto _ : run) {
        // Reset on each pass, so the counter reports the matches of one pass rather than a sum
        // over all of them.
        matched = 0;
        // Building the index is part of the measured work; parsing the CSV above is not.
        const PurchaseBankIndex index(*workshop.stores.invoices);
        for (const PurchaseBankOperation& operation : operations)
            matched +=
                matchPurchaseBankOperation(operation, *workshop.stores.invoices, *workshop.stores.payments, now, index)
                    .size();
    }
    run.counters["matched"] = double(matched);
}
BENCHMARK(matchBankOperations)->Unit(benchmark::kMillisecond);

} // namespace

// The application object comes first because the tasks and timers need Qt's event loop.
// Initialize() removes the flags it knows from argv, so whatever is left is unrecognized and ends
// the program with 1.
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
