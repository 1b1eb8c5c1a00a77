// Cost of one atomic write (and one read with fallback) of a JSON file the size of a small and of a large
// workshop's data file. Each write replaces a readable file, so it includes the ".previous" copy and both fsyncs;
// the plain durable replace of the same bytes runs beside it as its floor.

#include "BenchSupport.h"
#include "support/RunTask.h"
#include "sync/AtomicJsonFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

using tinctoria::Json;

// Orders shaped roughly like the data file's: a few texts, numbers and a list of items each.
Json workshopValue(qsizetype targetBytes)
{
    Json orders = Json::array();
    qsizetype approx = 0;
    for (int i = 0; approx < targetBytes; ++i) {
        Json order = Json::object();
        order["id"] = "0b7e" + std::to_string(100000 + i) + "-4f89-41d3-9a0c-0305e82c3301";
        order["orderNumber"] = "ZL/2024/" + std::to_string(i);
        order["customerName"] = "Przedsiębiorstwo Usługowe Kowalski i Wspólnicy sp. z o.o.";
        order["status"] = "in_progress";
        order["priceNet"] = 1234.5 + i;
        order["notes"] = "Malowanie proszkowe, RAL 9005 mat, odbiór osobisty.";
        Json items = Json::array();
        for (int k = 0; k < 5; ++k)
            items.push_back({{"id", "item-" + std::to_string(i) + "-" + std::to_string(k)},
                             {"name", "Brama przesuwna"},
                             {"quantity", k + 1},
                             {"areaM2", 2.75 * (k + 1)},
                             {"ralColor", "RAL 7016"}});
        order["items"] = std::move(items);
        approx += qsizetype(order.dump().size()) + 1;
        orders.push_back(std::move(order));
    }
    Json file = Json::object();
    file["rememberLogin"] = true;
    file["orders"] = std::move(orders);
    return file;
}

QByteArray workshopText(qsizetype targetBytes) { return tinctoria::json::dump(workshopValue(targetBytes)); }

void writeAtomically(benchmark::State& state)
{
    const QByteArray text = workshopText(qsizetype(state.range(0)) * 1024 * 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tinctoria/data.json"));
    tinctoria::test::runTask(tinctoria::writeJsonFileAtomically(path, text));
    for (auto _ : state)
        tinctoria::test::runTask(tinctoria::writeJsonFileAtomically(path, text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["file_MB"] = double(text.size()) / 1e6;
}

// The same bytes replaced durably with nothing kept and nothing checked: what the atomic write is measured against.
void writeFloor(benchmark::State& state)
{
    const QByteArray text = workshopText(qsizetype(state.range(0)) * 1024 * 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.json"));
    for (auto _ : state)
        tinctoria::bench::replaceFileDurably(path, text);
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["file_MB"] = double(text.size()) / 1e6;
}

void readWithFallback(benchmark::State& state)
{
    const QByteArray text = workshopText(qsizetype(state.range(0)) * 1024 * 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tinctoria/data.json"));
    tinctoria::test::runTask(tinctoria::writeJsonFileAtomically(path, text));
    for (auto _ : state) {
        auto value = tinctoria::test::runTask(tinctoria::readJsonFileWithFallback(path));
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["file_MB"] = double(text.size()) / 1e6;
}

// The machine may be shared: with --benchmark_repetitions the fastest run is the figure to compare.
void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(2)
        ->Arg(20)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics(
            "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

BENCHMARK(writeAtomically)->Apply(sizes);
BENCHMARK(writeFloor)->Apply(sizes);
BENCHMARK(readWithFallback)->Apply(sizes);

} // namespace

int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks(argc, argv); }
