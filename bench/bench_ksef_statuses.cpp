// The e-invoicing states of the register's issued documents, asked of the local backend's stand-in of the
// "ksef-production" function in a company of 10,000 issued documents, half of them with a KSeF state:
//   * StatusBatch: one batch of 100 ids, from the request to the decoded answer. Goal: 20 ms.
// Needs the local backend's cluster, as the backend tests do.

#include "BenchOwner.h"
#include "BenchSupport.h"
#include "support/InvoiceFixtures.h"
#include "support/LocalBackend.h"
#include "support/RunTask.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "register/KsefStatusQuery.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;

constexpr int registerSize = 10000;

void BM_StatusBatch(benchmark::State& state)
{
    test::LocalBackend& server = test::LocalBackend::instance();
    const bench::BenchOwner owner = bench::createBenchOwner(server);
    const QString& company = owner.company;
    const Invoice model = test::sampleInvoice("model", "invoice", company);
    server.sql(QStringLiteral("insert into sales_invoices (id, company_id, state, number, kind, revision, payload) "
                              "select gen_random_uuid(), $1::uuid, 'issued', 'FV/' || lpad(g::text, 5, '0') || "
                              "'/2026', 'invoice', 1, $2::json from generate_series(1, $3::int) g"),
               {company.toStdString(), json::dump(model.toJson()).toStdString(), std::to_string(registerSize)});
    server.sql(QStringLiteral("insert into public.invoice_ksef_states (company_id, invoice_id, state, ksef_number) "
                              "select company_id, id, 'accepted', '5260250995-20260315-0A1B2C3D4E5F-11' "
                              "from sales_invoices where company_id = $1::uuid and number_sequence % 2 = 0"),
               {company.toStdString()});
    server.sql(QStringLiteral("analyze sales_invoices"));
    server.sql(QStringLiteral("analyze public.invoice_ksef_states"));
    const Json rows = server.sql(QStringLiteral("select id::text as id from sales_invoices where company_id = "
                                                "$1::uuid order by number"),
                                 {company.toStdString()});
    QStringList ids;
    for (const Json& row : rows)
        ids.append(QString::fromStdString(row.at("id").get<std::string>()));

    BackendClient client(BackendSettings{server.baseUrl(), server.apiKey()});
    test::runTask(client.auth().signInWithPassword(owner.email, owner.password));
    int batch = 0;
    qsizetype answered = 0;
    for (auto _ : state) {
        const QStringList asked = ids.mid((batch++ * ksefStatusBatchSize) % registerSize, ksefStatusBatchSize);
        answered = test::runTask(fetchKsefStatuses(client, company, asked)).size();
    }
    state.counters["statuses"] = double(answered);
}
BENCHMARK(BM_StatusBatch)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks(argc, argv); }
