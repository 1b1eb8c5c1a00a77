// Taking in an order on a large workshop: 10,000 orders and 2,000 customers in the store. The next number is worked
// out at every press of "Przyjmij", and the editor must open without a visible pause.

#include "OfflineStore.h"
#include "support/RunTask.h"

#include "base/Ids.h"
#include "base/Json.h"
#include "orders/ui/NewOrderDialog.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "records/Powder.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tinctoria;

constexpr int orderCount = 10000;
constexpr int customerCount = 2000;

// A store loaded from a data file with the workshop's orders, customers and paints; its backend is unreachable and
// it has no session, so the number comes from the held orders alone.
struct LargeWorkshop {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;

    LargeWorkshop()
    {
        const QString path = dir.filePath(QStringLiteral("tinctoria.json"));
        Json data = Json::object();
        data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
        data["memberRole"] = "owner";
        Json customers = Json::array();
        for (int i = 0; i < customerCount; ++i) {
            Customer customer;
            customer.id = generateUuid();
            customer.name = QStringLiteral("Klient %1").arg(i, 4, 10, QLatin1Char('0'));
            customer.defaultRateM2 = i % 3 == 0 ? 45.0 : 0.0;
            customers.push_back(customer.toJson());
        }
        data["customers"] = customers;
        Json powders = Json::array();
        for (int i = 0; i < 40; ++i) {
            Powder powder;
            powder.id = generateUuid();
            powder.name = QStringLiteral("Farba %1").arg(i);
            powder.ralColor = QStringLiteral("RAL %1").arg(9000 + i);
            powder.quantityKg = 10.0;
            powder.isPrimer = i % 10 == 0;
            powders.push_back(powder.toJson());
        }
        data["powders"] = powders;
        Json orders = Json::array();
        for (int i = 0; i < orderCount; ++i) {
            Order order;
            order.id = generateUuid();
            order.number = QStringLiteral("ZL/%1/%2").arg(2025 + i % 2).arg(i + 1, 4, 10, QLatin1Char('0'));
            order.customerId =
                QString::fromStdString(customers.at(std::size_t(i % customerCount)).at("id").get<std::string>());
            order.itemName = QStringLiteral("Brama");
            order.quantity = 1;
            order.areaM2 = 4.0;
            order.items.append(OrderItem{QString(), QStringLiteral("Brama"), 1, 4.0, QStringLiteral("RAL 9005")});
            orders.push_back(order.toJson());
        }
        data["orders"] = orders;
        store = bench::openOfflineStore(path, data);
        if (store->data().orders.size() != orderCount || store->data().customers.size() != customerCount)
            throw std::runtime_error("the workshop did not load");
    }
};

LargeWorkshop& workshop()
{
    static LargeWorkshop held;
    return held;
}

void nextOrderNumber(benchmark::State& state)
{
    AppStore& store = *workshop().store;
    for (auto _ : state) {
        const QString number = test::runTask(store.nextOrderNumber());
        benchmark::DoNotOptimize(number);
    }
}

// From the call to the dialog shown with its first layout done, then closed.
void openNewOrderDialog(benchmark::State& state)
{
    AppStore& store = *workshop().store;
    QWidget page;
    page.resize(1280, 720);
    page.show();
    for (auto _ : state) {
        auto opening = [](QWidget* parent, AppStore& target) -> QCoro::Task<void> {
            QCoro::Task<void> editing = showNewOrderDialog(parent, target);
            co_await std::move(editing);
        };
        QCoro::Task<void> running = opening(&page, store);
        QCoreApplication::processEvents();
        NewOrderDialog* dialog = page.findChild<NewOrderDialog*>();
        if (!dialog || !dialog->isVisible()) {
            state.SkipWithError("the dialog did not open");
            break;
        }
        state.PauseTiming();
        dialog->reject();
        test::runTask(std::move(running));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

BENCHMARK(nextOrderNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(openNewOrderDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The store goes while the application still exists.
    workshop().store->dispose();
    workshop().store.reset();
    benchmark::Shutdown();
    return 0;
}
