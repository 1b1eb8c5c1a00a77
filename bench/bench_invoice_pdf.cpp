// The PDF of a large sales document: 200 lines at three VAT rates over several pages, with payments and the transfer
// code (goal: within 150 ms), and a one-page document for comparison. The order protocol's PDF beside them.

#include "support/InvoiceFixtures.h"
#include "support/RunTask.h"

#include "documents/pdf/InvoicePdf.h"
#include "documents/pdf/OrderProtocolPdf.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

using namespace tinctoria;

// Starts from the shared sample and replaces its lines, so the document has exactly `count` of
// them and the benchmark's argument alone sets its length.
Invoice invoiceOfLines(int count)
{
    Invoice document = test::sampleInvoice(QStringLiteral("bench-invoice"));
    document.state = QStringLiteral("issued");
    document.number = QStringLiteral("FV/1200/2026");
    document.orderNumber = QStringLiteral("ZL/2026/0142");
    document.lines.clear();
    const QStringList rates{QStringLiteral("23"), QStringLiteral("8"), QStringLiteral("zw")};
    for (int i = 0; i < count; ++i) {
        document.lines.append(test::invoiceLine(
            QStringLiteral("Malowanie proszkowe elementu %1 w kolorze RAL %2, struktura drobna").arg(i).arg(7000 + i),
            1000 + 250 * (i % 7), 4500 + 37 * i, rates[i % rates.size()],
            i % 5 == 0 ? QStringLiteral("gross") : QStringLiteral("net"), i % 4 == 0 ? 500 : 0));
    }
    document.payments.push_back(test::paymentEntry(QStringLiteral("p1"), 100000, QStringLiteral("2026-03-16")));
    // A negative entry beside the positive one: the two add up to 98000.
    document.payments.push_back(test::paymentEntry(QStringLiteral("p2"), -2000, QStringLiteral("2026-03-18")));
    document.notes = QStringLiteral("Gwarancja na powłokę 24 miesiące.");
    return document;
}

// The document is made once before the loop, so the time is that of buildInvoicePdf run to its
// end. The "bytes" counter holds the size from the last iteration.
void invoicePdf(benchmark::State& state)
{
    const Invoice document = invoiceOfLines(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = test::runTask(buildInvoicePdf(document));
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(invoicePdf)->Arg(200)->Arg(3)->Unit(benchmark::kMillisecond);

void protocolPdf(benchmark::State& state)
{
    Order order;
    order.number = QStringLiteral("ZL/2026/0142");
    order.requiresPrimer = true;
    order.weightKg = 86.5;
    // Twelve items that differ only in their number; order and customer are built before the loop
    // and reused by each iteration.
    for (int i = 0; i < 12; ++i)
        order.items.append(
            OrderItem{QString(), QStringLiteral("Przęsło ogrodzenia %1").arg(i), 2, 2.4, QStringLiteral("RAL 7016")});
    Customer customer;
    customer.name = QStringLiteral("Jan Kowalski");
    for (auto _ : state) {
        const QByteArray pdf =
            test::runTask(buildOrderProtocolPdf(QStringLiteral("Lakiernia Proszkowa Orzeł"), customer, order, true));
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(protocolPdf)->Unit(benchmark::kMillisecond);

} // namespace

// Qt's fonts need a QGuiApplication, and with no widgets here a full QApplication is not required.
int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks<QGuiApplication>(argc, argv); }
