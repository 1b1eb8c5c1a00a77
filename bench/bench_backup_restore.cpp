// Restoring a backup of many records against loading the same records from the data file, on an owner's device
// without a connection (every record is queued, the lists merged and the file saved): the restore must stay within a
// small multiple of the load. Each run starts from a store that has just loaded the data file, so the load of that
// same file is timed too and the ratio comes out as a counter. The backup changes every record, so each one replaces
// the held record of its id.
//
//   customers: 100,000 customers.
//   mixed: 100,000 records: 55,000 customers, 15,000 orders with two items each, 30,000 paint cards (a backup
//   near the largest text the restore takes).

#include "BenchSupport.h"
#include "support/RunTask.h"

#include "backend/BackendClient.h"
#include "base/Json.h"
#include "store/AppStore.h"
#include "sync/BackupDocument.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace tinctoria;

const QString companyId = QStringLiteral("0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9");

QString uuidLike(const char* prefix, int i)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%04x-1c2d-4e5f-8a9b-%012d", prefix, i & 0xffff, i);
    return QString::fromLatin1(text);
}

BackupContents workshop(int customers, int orders, int powders, const QString& edition)
{
    BackupContents contents;
    for (int i = 0; i < customers; ++i) {
        Customer customer;
        customer.id = uuidLike("c0c0", i);
        customer.name = QStringLiteral("Przedsiębiorstwo Usługowe Kowalski %1 %2").arg(i).arg(edition);
        customer.taxId = QStringLiteral("52%1").arg(10000000 + i);
        customer.address = QStringLiteral("ul. Przemysłowa %1, 00-950 Warszawa").arg(i % 200);
        customer.phone = QStringLiteral("+48 600 %1").arg(100000 + i);
        customer.email = QStringLiteral("biuro%1@example.pl").arg(i);
        customer.defaultRateM2 = 45.5;
        contents.customers.append(customer);
    }
    for (int i = 0; i < powders; ++i) {
        Powder powder;
        powder.id = uuidLike("b0b0", i);
        powder.name = QStringLiteral("Farba proszkowa %1 %2").arg(i).arg(edition);
        powder.ralColor = QStringLiteral("RAL %1").arg(1000 + i % 9000);
        powder.finish = QStringLiteral("mat");
        powder.quantityKg = 25.5;
        powder.minimumKg = 5.0;
        powder.unitCost = 38.9;
        contents.powders.append(powder);
    }
    for (int i = 0; i < orders; ++i) {
        Order order;
        order.id = uuidLike("a0a0", i);
        order.number = QStringLiteral("ZL/2024/%1").arg(i + 1);
        order.customerId = uuidLike("c0c0", i % std::max(1, customers));
        order.receivedAt = Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL + qint64(i) * 1'000'000, true);
        order.notes = QStringLiteral("Malowanie proszkowe, RAL 9005 mat, %1.").arg(edition);
        order.revenueGross = 1234.56 + i;
        order.paintingPricePerM2 = 45.0;
        if (powders > 0) {
            order.reservedPowderId = uuidLike("b0b0", i % powders);
            order.reservedPowderKg = 3.5;
        }
        for (int k = 0; k < 2; ++k) {
            OrderItem item;
            item.id = uuidLike("d0d0", i * 2 + k);
            item.name = QStringLiteral("Element %1").arg(k + 1);
            item.quantity = k + 1;
            item.areaM2 = 2.75 * (k + 1);
            item.ralColor = QStringLiteral("RAL 7016");
            order.items.append(item);
        }
        contents.orders.append(order);
    }
    return contents;
}

struct Sizes {
    int customers;
    int orders;
    int powders;
};

Sizes sizesOf(int64_t variant) { return variant == 0 ? Sizes{100'000, 0, 0} : Sizes{55'000, 15'000, 30'000}; }

void restoreBackup(benchmark::State& state)
{
    const Sizes sizes = sizesOf(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tinctoria/data.json"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        const BackupContents held = workshop(sizes.customers, sizes.orders, sizes.powders, QStringLiteral("A"));
        Json data = Json::object();
        data["companyId"] = json::utf8(companyId);
        data["memberRole"] = "owner";
        data["customers"] = json::recordList(held.customers);
        data["orders"] = json::recordList(held.orders);
        data["powders"] = json::recordList(held.powders);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(json::dump(data));
    }
    const QString backup = QString::fromUtf8(
        json::dump(buildBackupDocument(workshop(sizes.customers, sizes.orders, sizes.powders, QStringLiteral("B")),
                                       companyId, Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL, true))));
    const QByteArray pristine = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    // The machine may be shared: the fastest load and the fastest restore are the figures compared.
    double loadSeconds = 1e9;
    double restoreSeconds = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(pristine);
        }
        QFile::remove(path + QStringLiteral(".previous"));
        auto store = std::make_unique<AppStore>(
            path, new BackendClient(BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench")}));
        const auto loadStart = std::chrono::steady_clock::now();
        test::runTask(store->loadLocalData());
        loadSeconds =
            std::min(loadSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count());
        state.ResumeTiming();

        const auto restoreStart = std::chrono::steady_clock::now();
        // Far more than it takes: the restore once took minutes for this many records.
        const std::optional<QString> refusal = test::runTask(store->validateBackup(backup), std::chrono::minutes(30));
        restoreSeconds = std::min(
            restoreSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - restoreStart).count());
        if (refusal) {
            state.SkipWithError(refusal->toStdString().c_str());
            break;
        }

        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = double(sizes.customers + sizes.orders + sizes.powders);
    state.counters["load_s"] = loadSeconds;
    state.counters["restore_s"] = restoreSeconds;
    state.counters["restore_per_load"] = restoreSeconds / std::max(loadSeconds, 1e-9);
}

BENCHMARK(restoreBackup)->Arg(0)->Arg(1)->ArgName("mixed")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks(argc, argv); }
