// Writing the accountant's period package in memory: 2,000 stored entries holding 80,000,000 bytes together (the
// package's own limits) must become one archive within 500 ms. The CRC-32 of every byte and the copy into the
// archive are the whole cost.

#include "BenchSupport.h"
#include "documents/StoredZip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using tinctoria::ArchiveEntries;

// PDF-sized entries of varied bytes, named as the package names its documents.
ArchiveEntries packageEntries(int count, qint64 totalBytes)
{
    ArchiveEntries entries;
    const qsizetype each = qsizetype(totalBytes / count);
    for (int i = 0; i < count; ++i) {
        QByteArray data(each, Qt::Uninitialized);
        for (qsizetype k = 0; k < data.size(); ++k)
            data[k] = char((k * 31 + i) & 0xFF);
        entries.insert(QStringLiteral("Sprzedaz/dokument_%1.pdf").arg(i + 1), std::move(data));
    }
    return entries;
}

void writePackage(benchmark::State& state)
{
    const ArchiveEntries entries = packageEntries(int(state.range(0)), state.range(1));
    for (auto _ : state) {
        QByteArray archive = tinctoria::writeStoredZip(entries);
        benchmark::DoNotOptimize(archive.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * entries.totalBytes());
}

// The machine may be shared: with --benchmark_repetitions the fastest run is the figure to compare.
BENCHMARK(writePackage)
    ->Args({2000, 80'000'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min",
                        [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });

} // namespace

int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks(argc, argv); }
