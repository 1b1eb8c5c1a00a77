// The invoice register of a large workshop:
//   * MergeAndRewrite: a load's merge of 10,000 server documents into a register file of 10,000 documents and the
//     rewrite of the file, as loadInvoices runs it (read, merge, encode, write, backup, rename). Goal: 500 ms. The
//     counter ui_stretch_ms is the longest the event loop went without running meanwhile (goal: 16 ms), and
//     ui_busy_ms the longest of that the UI thread itself was working rather than waiting for a processor.
//   * IssueAmongTenThousand: one "issue" of invoice_action, answered by the local backend, in a company that holds
//     10,000 documents of the series. Goal: 20 ms. Needs the local backend's cluster, as the backend tests do.

#include "BenchOwner.h"
#include "BenchSupport.h"
#include "support/InvoiceFixtures.h"
#include "support/LocalBackend.h"
#include "support/RunTask.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceRegisterMerge.h"
#include "invoices/store/InvoiceStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using namespace tinctoria;
using test::invoiceLine;
using test::sampleInvoice;

constexpr int registerSize = 10000;

using bench::newBenchId;

QList<Invoice> registerDocuments(const QString& company, int revision)
{
    QList<Invoice> documents;
    documents.reserve(registerSize);
    for (int i = 0; i < registerSize; ++i) {
        Invoice document = sampleInvoice(QStringLiteral("doc-%1").arg(i), "invoice", company);
        document.state = i % 5 == 0 ? "draft" : "issued";
        document.number =
            document.state == u"issued" ? QStringLiteral("FV/%1/2026").arg(i + 1, 4, 10, QLatin1Char('0')) : QString();
        document.revision = revision;
        document.lines = {invoiceLine("Malowanie proszkowe RAL 9005", 2500, 4500),
                          invoiceLine("Piaskowanie", 1000, 12000, "23", "gross"),
                          invoiceLine("Transport", 1000, 5000, "8")};
        document.payments = Json::array({test::paymentEntry(QStringLiteral("p-%1").arg(i), 1000)});
        documents.append(document);
    }
    return documents;
}

void BM_MergeAndRewrite(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString company = QStringLiteral("company-1");
    const LocalInvoiceRegister reg(invoiceRegisterFile(folder.path(), company), company);
    QList<Invoice> local = registerDocuments(company, 3);
    for (int i = 0; i < registerSize; i += 50)
        local[i].pendingSync = true;
    const QList<Invoice> server = registerDocuments(company, 3);
    double stretch = 0;
    double busy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::runTask(reg.saveLocalRegister(local), std::chrono::minutes(5));
        state.ResumeTiming();
        bench::EventLoopWatch watch;
        test::runTask(reg.runQueued([server](QList<Invoice>& documents) {
            documents = mergeInvoiceRegister(documents, server, {}).documents;
        }),
                      std::chrono::minutes(5));
        watch.finish();
        stretch = std::max(stretch, watch.longestMs());
        busy = std::max(busy, watch.longestBusyMs());
    }
    state.counters["ui_stretch_ms"] = stretch;
    state.counters["ui_busy_ms"] = busy;
}
BENCHMARK(BM_MergeAndRewrite)->Unit(benchmark::kMillisecond)->Iterations(5);

// The steps of the merge and rewrite one by one, on the calling thread.
void BM_RegisterSteps(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString company = QStringLiteral("company-1");
    const QString path = invoiceRegisterFile(folder.path(), company);
    const LocalInvoiceRegister reg(path, company);
    const QList<Invoice> documents = registerDocuments(company, 3);
    test::runTask(reg.saveLocalRegister(documents), std::chrono::minutes(5));
    const std::string text = encodeInvoiceRegister(company, documents);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(readInvoiceRegisterNow(path, company));
            break;
        case 1:
            benchmark::DoNotOptimize(mergeInvoiceRegister(documents, documents, {}));
            break;
        case 2:
            benchmark::DoNotOptimize(encodeInvoiceRegister(company, documents));
            break;
        case 3:
            replaceInvoiceRegisterNow(path, text);
            break;
        case 4:
            benchmark::DoNotOptimize(json::parse(QByteArray::fromStdString(text)));
            break;
        }
    }
    state.SetLabel(std::array{"read", "merge", "encode", "replace", "parse"}[std::size_t(state.range(0))]);
}
BENCHMARK(BM_RegisterSteps)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IssueAmongTenThousand(benchmark::State& state)
{
    test::LocalBackend& server = test::LocalBackend::instance();
    const bench::BenchOwner owner = bench::createBenchOwner(server);
    const QString& company = owner.company;
    // The register's documents: every one an issued invoice of this year's FV series.
    const Invoice model = sampleInvoice("model", "invoice", company);
    server.sql(QStringLiteral("insert into sales_invoices (id, company_id, state, number, kind, revision, payload) "
                              "select gen_random_uuid(), $1::uuid, 'issued', 'FV/' || lpad(g::text, greatest(4, "
                              "length(g::text)), '0') || '/2026', "
                              "'invoice', 1, $2::json from generate_series(1, $3::int) g"),
               {company.toStdString(), json::dump(model.toJson()).toStdString(), std::to_string(registerSize)});
    server.sql(QStringLiteral("analyze sales_invoices"));

    BackendClient client(BackendSettings{server.baseUrl(), server.apiKey()});
    test::runTask(client.auth().signInWithPassword(owner.email, owner.password));
    QTemporaryDir folder;
    InvoiceStore store(invoiceRegisterFile(folder.path(), company), company, client);
    for (auto _ : state) {
        Invoice document = sampleInvoice(newBenchId(), "invoice", company);
        const Json answer = test::runTask(store.runOperation(QStringLiteral("issue"), document.toJson()));
        benchmark::DoNotOptimize(answer);
    }
    const Json last = server.sql(QStringLiteral("select max(number_sequence)::int as n from sales_invoices "
                                                "where company_id = $1::uuid"),
                                 {company.toStdString()});
    state.counters["last_number"] = double(last.at(0).at("n").get<int>());
}
BENCHMARK(BM_IssueAmongTenThousand)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks(argc, argv); }
