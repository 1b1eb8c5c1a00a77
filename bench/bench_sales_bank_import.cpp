// The bank review draws the candidates of every transfer each time a payment changes the register: 1,000 transfers
// among 10,000 issued documents must be matched within 100 ms, the documents indexed once per draw. The plain
// candidate test, one pattern per document and transfer, is measured beside it on ten transfers.

#include "support/InvoiceFixtures.h"

#include "register/bank/SalesBankMatch.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;

// Two benchmarks run on the same generated data: issuedDocuments() makes 10,000 numbered invoices
// and transfers() makes 1,000 payments whose titles each quote one of those numbers. The first
// builds a SalesBankMatcher and asks it for the candidates of every transfer, while the second
// passes ten transfers and the full list to matchBankTransfer(). Both generators run before the
// timed loops, so only matching is measured.
constexpr int documentCount = 10000;
constexpr int transferCount = 1000;

const Instant today = *Instant::fromLocalFields(2026, 12, 31, 12);

QList<Invoice> issuedDocuments()
{
    QList<Invoice> documents;
    documents.reserve(documentCount);
    for (int i = 0; i < documentCount; ++i) {
        Invoice document =
            test::sampleInvoice(QStringLiteral("doc-%1").arg(i), QStringLiteral("invoice"), QStringLiteral("c1"));
        document.state = QStringLiteral("issued");
        // The remainder and quotient of 900 together make each number unique: i = 1234 gives 335
        // and 2, so FV/0335/2/2026.
        document.number = QStringLiteral("FV/%1/%2/2026").arg(i % 900 + 1, 4, 10, QLatin1Char('0')).arg(i / 900 + 1);
        document.issueDate = QStringLiteral("2026-03-01");
        documents.append(Invoice::fromJson(document.toJson()));
    }
    return documents;
}

QList<SalesBankTransfer> transfers()
{
    QList<SalesBankTransfer> out;
    for (int i = 0; i < transferCount; ++i) {
        // 37 shares no factor with 10,000, so the 1,000 transfers name 1,000 different documents
        // spread over the list. Transfer 271 gives 10,027 % 10,000 = 27, quoted as fv/0028/1/2026,
        // in lower case unlike the document's own number.
        const int document = (i * 37) % documentCount;
        out.append({QStringLiteral("op-%1").arg(i), QStringLiteral("2026-04-02"),
                    QStringLiteral("Przelew od klienta, zapłata za fakturę fv/%1/%2/2026 z dnia 1 marca, dziękujemy")
                        .arg(document % 900 + 1, 4, 10, QLatin1Char('0'))
                        .arg(document / 900 + 1),
                    5000});
    }
    return out;
}

void BM_CandidatesOfAThousandTransfers(benchmark::State& state)
{
    const QList<Invoice> documents = issuedDocuments();
    const QList<SalesBankTransfer> paying = transfers();
    for (auto _ : state) {
        // Built inside the loop so that the cost of indexing counts in every pass.
        const SalesBankMatcher matcher(documents, today);
        qsizetype found = 0;
        for (const SalesBankTransfer& transfer : paying)
            found += matcher.candidates(transfer).size();
        if (found != transferCount)
            state.SkipWithError("every transfer names one document");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CandidatesOfAThousandTransfers)->Unit(benchmark::kMillisecond);

void BM_PlainCandidateTestOfTenTransfers(benchmark::State& state)
{
    const QList<Invoice> documents = issuedDocuments();
    const QList<SalesBankTransfer> paying = transfers().mid(0, 10);
    for (auto _ : state) {
        qsizetype found = 0;
        for (const SalesBankTransfer& transfer : paying)
            found += matchBankTransfer(transfer, documents, today).size();
        benchmark::DoNotOptimize(found);
    }
}
// One pass already tests 10 × 10,000 = 100,000 pairs.
BENCHMARK(BM_PlainCandidateTestOfTenTransfers)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
