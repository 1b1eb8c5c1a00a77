// The register screens sum every document whenever they render, and the advance flow builds its document over the
// whole register: 10,000 documents of 20 lines each must total within 5 ms, and an advance on a proforma of 200
// lines that already carries 100 advances must build within 5 ms in a register of 10,000 documents.

#include "support/InvoiceFixtures.h"

#include "invoices/model/SettlementInvoices.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;
using test::invoiceLine;
using test::paymentEntry;
using test::sampleInvoice;

// Also bounds the fixed positions the advance benchmark writes to: the highest is 99 * 97 + 11 =
// 9614, so a count below 9615 would index past the end of the list.
constexpr int documentCount = 10000;

// Varies the lines by arithmetic on seed and position instead of random numbers, so every run
// measures the same data. With seed 1 and i 0, k is 31: quantity 250 + 31 * 250 = 8000, price 999
// + 31 * 113 = 4502, code "8", net, and 250 as the last argument.
QList<InvoiceLine> mixedLines(int count, int seed)
{
    static const char* const codes[] = {"23", "8", "5", "0", "zw", "np"};
    QList<InvoiceLine> lines;
    for (int i = 0; i < count; ++i) {
        const int k = seed * 31 + i;
        lines.append(invoiceLine(QStringLiteral("Pozycja %1").arg(i), 250 + (k % 40) * 250, 999 + (k % 97) * 113,
                                 QString::fromLatin1(codes[k % 6]), k % 3 == 0 ? "gross" : "net", (k % 5) * 250));
    }
    return lines;
}

QList<Invoice> registerOfDocuments(int linesPerDocument)
{
    QList<Invoice> documents;
    documents.reserve(documentCount);
    for (int i = 0; i < documentCount; ++i) {
        Invoice document = sampleInvoice(QStringLiteral("doc-%1").arg(i));
        document.state = "issued";
        // Four digits is a minimum width, so the numbers run from FV/0001/2026 to FV/10000/2026.
        document.number = QStringLiteral("FV/%1/2026").arg(i + 1, 4, 10, QLatin1Char('0'));
        document.lines = mixedLines(linesPerDocument, i);
        document.payments = Json::array({paymentEntry(QStringLiteral("p-%1").arg(i), 1000)});
        // As the register holds them: read from their JSON.
        documents.append(Invoice::fromJson(document.toJson()));
    }
    return documents;
}

void BM_TotalsOfTenThousandDocuments(benchmark::State& state)
{
    // Built before the loop, so only the calls to totals() and the summing are timed.
    const QList<Invoice> documents = registerOfDocuments(20);
    for (auto _ : state) {
        qint64 gross = 0;
        qint64 vat = 0;
        for (const Invoice& document : documents) {
            const Invoice::Totals totals = document.totals();
            gross += totals.gross;
            vat += totals.vat;
        }
        // Handing both sums over keeps the compiler from dropping the totals as unused work.
        benchmark::DoNotOptimize(gross);
        benchmark::DoNotOptimize(vat);
    }
}
BENCHMARK(BM_TotalsOfTenThousandDocuments)->Unit(benchmark::kMillisecond);

void BM_AdvanceOnAProformaWithAHundredAdvances(benchmark::State& state)
{
    QList<Invoice> documents = registerOfDocuments(3);
    // The proforma somewhere in the middle of the register, its advances spread over it.
    Invoice proforma = sampleInvoice("P", "proforma");
    proforma.state = "issued";
    proforma.number = "PF/0001/2026";
    proforma.issueDate = "2026-01-05";
    proforma.lines.clear();
    for (int i = 0; i < 200; ++i)
        proforma.lines.append(
            invoiceLine(QStringLiteral("Element %1").arg(i), 1000, 10000 + i, i % 2 ? "23" : "8", "gross"));
    // Payments p0 to p99 are each named by one advance below through sourcePaymentId; p-last is
    // named by none.
    proforma.payments = Json::array();
    for (int i = 0; i < 100; ++i)
        proforma.payments.push_back(paymentEntry(QStringLiteral("p%1").arg(i), 2000, "2026-01-10"));
    proforma.payments.push_back(paymentEntry("p-last", 50000, "2026-02-01"));
    documents[documentCount / 2] = proforma;
    for (int i = 0; i < 100; ++i) {
        Invoice advance = sampleInvoice(QStringLiteral("A%1").arg(i), "advance");
        advance.state = "issued";
        advance.number = QStringLiteral("ZAL/%1/2026").arg(i + 1, 4, 10, QLatin1Char('0'));
        // "P" is the proforma's id, which ties each advance, and later the draft, to it.
        advance.settlement = {{"contractId", "P"}};
        advance.lines = {invoiceLine("Otrzymana zaliczka — VAT 23", 1000, 1000, "23", "gross"),
                         invoiceLine("Otrzymana zaliczka — VAT 8", 1000, 1000, "8", "gross")};
        advance.payments = Json::array({paymentEntry(QStringLiteral("advance-A%1-p%1").arg(i), 2000, "2026-01-10",
                                                     {{"sourcePaymentId", json::utf8(QStringLiteral("p%1").arg(i))}})});
        // The step of 97 puts the advances at 11, 108, 205 and so on up to 9614. None lands on
        // 5000, where the proforma sits, so it is not overwritten.
        documents[i * 97 + 11] = advance;
    }
    Invoice draft = sampleInvoice("A-new", "advance");
    draft.issueDate = "2026-02-10";
    draft.settlement = {{"contractId", "P"}, {"amount", 40000}};
    // One untimed build checks the result first. The requested 40000 is less than the 50000 of
    // p-last. On a mismatch SkipWithError reports the failure and the timed loop is not entered.
    if (buildSettlementInvoice(draft, documents).grossTotal() != 40000)
        state.SkipWithError("the advance was not built as expected");
    for (auto _ : state) {
        Invoice advance = buildSettlementInvoice(draft, documents);
        benchmark::DoNotOptimize(advance);
    }
}
BENCHMARK(BM_AdvanceOnAProformaWithAHundredAdvances)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
