// Cost of the central store's data file for a small and a large workshop: the save every change makes, awaited to
// its end (its CPU column is what the calling thread spends: the snapshot; the JSON building, the encoding and the
// atomic write with its ".previous" copy and flushes run on a worker thread), the JSON building and the encoding
// alone (and the text the save now writes straight from the records), and the load at start. The save's floor (encoding
// and a plain durable replace of the same bytes) runs beside it, so the two are compared within one run. 1,000 or
// 10,000 orders with 5 items each, 1,000 customers and 300 powders.

#include "BenchSupport.h"
#include "support/RunTask.h"

#include "backend/BackendClient.h"
#include "base/Json.h"
#include "root/BuildAppStore.h"
#include "store/AppStore.h"
#include "store/InstallationStore.h"
#include "store/LocalDataFile.h"
#include "store/ProductionStore.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace tinctoria;

std::string uuidLike(const char* prefix, int i)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%04x-1c2d-4e5f-8a9b-%012d", prefix, i & 0xffff, i);
    return text;
}

Json workshopData(int orderCount)
{
    Json customers = Json::array();
    for (int i = 0; i < 1000; ++i) {
        Customer customer;
        customer.id = QString::fromStdString(uuidLike("c0c0", i));
        customer.name = QStringLiteral("Przedsiębiorstwo Usługowe Kowalski %1 sp. z o.o.").arg(i);
        customer.taxId = QStringLiteral("52%1").arg(10000000 + i);
        customer.address = QStringLiteral("ul. Przemysłowa %1, 00-950 Warszawa").arg(i % 200);
        customer.phone = QStringLiteral("+48 600 %1").arg(100000 + i);
        customer.email = QStringLiteral("biuro%1@example.pl").arg(i);
        customer.defaultRateM2 = 45.5;
        customers.push_back(customer.toJson());
    }
    Json powders = Json::array();
    for (int i = 0; i < 300; ++i) {
        Powder powder;
        powder.id = QString::fromStdString(uuidLike("b0b0", i));
        powder.name = QStringLiteral("Farba proszkowa %1").arg(i);
        powder.ralColor = QStringLiteral("RAL %1").arg(1000 + i * 3);
        powder.finish = QStringLiteral("mat");
        powder.quantityKg = 25.5;
        powder.minimumKg = 5.0;
        powder.unitCost = 38.9;
        powders.push_back(powder.toJson());
    }
    Json orders = Json::array();
    for (int i = 0; i < orderCount; ++i) {
        Order order;
        order.id = QString::fromStdString(uuidLike("a0a0", i));
        order.number = QStringLiteral("ZL/2024/%1").arg(i + 1);
        order.customerId = QString::fromStdString(uuidLike("c0c0", i % 1000));
        order.itemName = QStringLiteral("Brama przesuwna");
        order.areaM2 = 13.75;
        order.ralColor = QStringLiteral("RAL 7016");
        order.notes = QStringLiteral("Malowanie proszkowe, RAL 9005 mat, odbiór osobisty.");
        order.revenueGross = 1234.56 + i;
        order.paintingPricePerM2 = 45.0;
        order.reservedPowderId = QString::fromStdString(uuidLike("b0b0", i % 300));
        order.reservedPowderKg = 3.5;
        for (int k = 0; k < 5; ++k) {
            OrderItem item;
            item.id = QString::fromStdString(uuidLike("d0d0", i * 5 + k));
            item.name = QStringLiteral("Element %1").arg(k + 1);
            item.quantity = k + 1;
            item.areaM2 = 2.75 * (k + 1);
            item.ralColor = QStringLiteral("RAL 7016");
            order.items.append(item);
        }
        orders.push_back(order.toJson());
    }
    Json data = Json::object();
    data["companyId"] = "company-1";
    data["memberRole"] = "owner";
    data["customers"] = std::move(customers);
    data["orders"] = std::move(orders);
    data["powders"] = std::move(powders);
    return data;
}

struct Workshop {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<AppStore> store;
    qint64 fileBytes = 0;

    explicit Workshop(int orderCount)
    {
        path = dir.filePath(QStringLiteral("Tinctoria/data.json"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(json::dump(workshopData(orderCount)));
        file.close();
        store = makeStore();
        test::runTask(store->loadLocalData());
        // Saved once so the file has exactly the store's own form, and the next save also copies ".previous".
        test::runTask(store->saveLocalData());
        fileBytes = QFileInfo(path).size();
    }

    static BackendClient* newClient()
    {
        return new BackendClient(BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench")});
    }
    std::unique_ptr<AppStore> makeStore() const { return makeAppStore(path, newClient()); }
};

void saveLocalData(benchmark::State& state)
{
    Workshop workshop(int(state.range(0)));
    for (auto _ : state)
        test::runTask(workshop.store->saveLocalData());
    state.SetBytesProcessed(int64_t(state.iterations()) * workshop.fileBytes);
    state.counters["file_MB"] = double(workshop.fileBytes) / 1e6;
}

// What a save cannot go below: the same snapshot encoded and the file replaced durably (written beside it,
// flushed and renamed over it), without the ".previous" copy or any check.
void saveFloor(benchmark::State& state)
{
    Workshop workshop(int(state.range(0)));
    const Json data = workshop.store->localDataSnapshot();
    const QString path = workshop.dir.filePath(QStringLiteral("Tinctoria/floor.json"));
    for (auto _ : state)
        bench::replaceFileDurably(path, json::dump(data));
    state.SetBytesProcessed(int64_t(state.iterations()) * workshop.fileBytes);
    state.counters["file_MB"] = double(workshop.fileBytes) / 1e6;
}

// Building the file's JSON object from the store's fields (done on the worker thread by a save).
void buildJson(benchmark::State& state)
{
    Workshop workshop(int(state.range(0)));
    for (auto _ : state) {
        Json data = workshop.store->localDataSnapshot();
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * workshop.fileBytes);
}

// The encoding that runs on the worker thread with the write.
void encode(benchmark::State& state)
{
    Workshop workshop(int(state.range(0)));
    const Json data = workshop.store->localDataSnapshot();
    for (auto _ : state) {
        QByteArray text = json::dump(data);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * workshop.fileBytes);
}

// What a save encodes on its worker thread now: the same object written straight to text, one record at a time
// (compare with buildJson plus encode, the tree built first and then dumped).
void encodeStreamed(benchmark::State& state)
{
    Workshop workshop(int(state.range(0)));
    LocalDataSnapshot snapshot;
    snapshot.data = workshop.store->data();
    snapshot.installationsWorkspace = workshop.store->installationsWorkspace().toJson();
    snapshot.productionWorkspace = workshop.store->productionWorkspace().toJson();
    for (auto _ : state) {
        std::string text;
        writeLocalDataText(snapshot, text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * workshop.fileBytes);
}

void loadLocalData(benchmark::State& state)
{
    Workshop workshop(int(state.range(0)));
    for (auto _ : state) {
        auto store = workshop.makeStore();
        test::runTask(store->loadLocalData());
        benchmark::DoNotOptimize(store->data().orders.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * workshop.fileBytes);
    state.counters["file_MB"] = double(workshop.fileBytes) / 1e6;
}

// The parse of the file's bytes alone, the floor of the load.
void parseFile(benchmark::State& state)
{
    Workshop workshop(int(state.range(0)));
    QFile file(workshop.path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        Json parsed = json::parse(bytes);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * workshop.fileBytes);
    state.counters["file_MB"] = double(workshop.fileBytes) / 1e6;
}

// The machine may be shared: with --benchmark_repetitions the fastest run is the figure to compare.
void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics(
            "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

BENCHMARK(saveLocalData)->Apply(sizes);
BENCHMARK(saveFloor)->Apply(sizes);
BENCHMARK(buildJson)->Apply(sizes);
BENCHMARK(encode)->Apply(sizes);
BENCHMARK(encodeStreamed)->Apply(sizes);
BENCHMARK(loadLocalData)->Apply(sizes);
BENCHMARK(parseFile)->Apply(sizes);

} // namespace

int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks(argc, argv); }
