// The bundle dialog offers every unpaid order no issued invoice names: among 10,000 orders and a register of 10,000
// documents (every other one naming orders, half of those through their extras' list of several) the candidates
// must be found within 10 ms. The documents' order ids are gathered once, not searched again for every order.

#include "support/InvoiceFixtures.h"

#include "invoices/store/InvoiceBundle.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;
using test::sampleInvoice;

constexpr int orderCount = 10000;
constexpr int documentCount = 10000;

QList<Order> workshopOrders()
{
    QList<Order> orders;
    orders.reserve(orderCount);
    for (int i = 0; i < orderCount; ++i) {
        Order order;
        order.id = QStringLiteral("0b1c2d3e-4f5a-4b6c-8d7e-%1").arg(i, 12, 10, QLatin1Char('0'));
        order.number = QStringLiteral("ZL/2026/%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        order.customerId = QStringLiteral("customer-%1").arg(i % 300);
        order.revenueGross = 100.0 + i % 900;
        order.amountPaid = i % 7 == 0 ? 10.0 : 0.0;
        order.isInternal = i % 50 == 0;
        orders.append(order);
    }
    return orders;
}

QList<Invoice> registerOfDocuments(const QList<Order>& orders)
{
    QList<Invoice> documents;
    documents.reserve(documentCount);
    for (int i = 0; i < documentCount; ++i) {
        Invoice document = sampleInvoice(QStringLiteral("doc-%1").arg(i), i % 5 == 0 ? "proforma" : "invoice");
        document.state = i % 9 == 0 ? "draft" : "issued";
        if (i % 2 == 0 && i % 4 != 0) {
            document.orderId = orders.at((i * 7) % orderCount).id;
        } else if (i % 4 == 0) {
            Json named = Json::array();
            for (int k = 0; k < 3; ++k) {
                const Order& order = orders.at((i * 13 + k) % orderCount);
                named.push_back(
                    Json{{"id", json::utf8(order.id)}, {"number", json::utf8(order.number)}, {"gross", 100}});
            }
            document.extras = Json{{"orders", named}};
        }
        // As the register holds them: read from their JSON.
        documents.append(Invoice::fromJson(document.toJson()));
    }
    return documents;
}

void BM_BundleCandidatesAmongTenThousandOrdersAndDocuments(benchmark::State& state)
{
    const QList<Order> orders = workshopOrders();
    const QList<Invoice> documents = registerOfDocuments(orders);
    qsizetype offered = 0;
    for (auto _ : state) {
        const QList<Order> candidates = bundleCandidates(orders, documents);
        offered = candidates.size();
        benchmark::DoNotOptimize(offered);
    }
    state.counters["candidates"] = double(offered);
}
BENCHMARK(BM_BundleCandidatesAmongTenThousandOrdersAndDocuments)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
