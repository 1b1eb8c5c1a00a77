// The "Faktury" register of a workshop with 10,000 sales documents, widgets included (offscreen):
//   * ShownAfterLoad/<layout>: from the moment a load has the 10,000 documents in memory until the register has
//     drawn them (the index of their labels and sums, the visible list, the cards or the table, one full paint).
//     Goal: 100 ms. The load itself (reading and merging the register file, which the store does) is
//     StoreLoad, beside it.
//   * VisibleInvoices/<case>: the visible list of a view over the 10,000 documents, each filter and each sort column
//     in both directions, on an index just built (so a sort's first use is counted). Goal: 5 ms.
//     VisibleInvoicesAgain/<case>: the same once the index has sorted by that column (every later change).
//     FirstChangeAfterLoad/<case>: the owner's first change after a load, on an index that has given the default
//     list the load showed (a filter reuses its order; another sort column is sorted for the first time).

#include "OfflineStore.h"
#include "PageBenchmark.h"
#include "support/InvoiceFixtures.h"
#include "support/RunTask.h"

#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceStore.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/VisibleInvoices.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <array>
#include <functional>

namespace {

using namespace tinctoria;

constexpr int documentCount = 10000;
constexpr const char* company = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";

const char* const buyers[] = {"Ferrum Konstrukcje Stalowe Sp. z o.o.", "Bramy i Ogrodzenia Łukasz Żak",
                              "Metaloplastyka Kowalczyk s.c.", "Auto Serwis Gąsienica", "Zakład Ślusarski Józef Wąs"};
const char* const kinds[] = {"invoice", "invoice", "invoice", "proforma", "advance", "final", "correction"};
const char* const methods[] = {"Przelew", "Przelew", "Gotówka", "Karta"};

QList<Invoice> registerDocuments()
{
    QList<Invoice> documents;
    documents.reserve(documentCount);
    const QDate first(2025, 1, 1);
    for (int i = 0; i < documentCount; ++i) {
        Invoice document = test::sampleInvoice(QStringLiteral("doc-%1").arg(i, 5, 10, QLatin1Char('0')),
                                               QString::fromLatin1(kinds[i % 7]), QString::fromLatin1(company));
        document.state = i % 9 == 0 ? QStringLiteral("draft") : QStringLiteral("issued");
        if (document.state == u"issued")
            document.number = QStringLiteral("FV/%1/2025").arg(i + 1, 5, 10, QLatin1Char('0'));
        document.issueDate = first.addDays(i % 440).toString(Qt::ISODate);
        document.saleDate = document.issueDate;
        document.dueDate = first.addDays(i % 440 + 14).toString(Qt::ISODate);
        document.buyer = test::partyMap(buyers[i % 5], "ul. Przemysłowa 14, 02-232 Warszawa", "5261041727");
        document.method = QString::fromUtf8(methods[i % 4]);
        document.orderNumber = QStringLiteral("ZL/2025/%1").arg(i, 5, 10, QLatin1Char('0'));
        document.lines = {test::invoiceLine(QStringLiteral("Malowanie proszkowe RAL 9005"), 2500, 4500 + i),
                          test::invoiceLine(QStringLiteral("Piaskowanie"), 1000, 12000, QStringLiteral("23"),
                                            QStringLiteral("gross"))};
        if (i % 3 == 0)
            document.payments = Json::array({test::paymentEntry(document.id + QStringLiteral("-p"), 5000 + i)});
        if (i % 50 == 0)
            document.extras = Json{{"currency", "EUR"}};
        documents.append(document);
    }
    return documents;
}

Json workshop()
{
    Json data = Json::object();
    data["companyId"] = company;
    data["companyName"] = "Lakiernia";
    data["memberUserId"] = "user-1";
    data["memberRole"] = "owner";
    return data;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;
    QString support;
    QList<Invoice> documents = registerDocuments();

    Fixture()
    {
        store = bench::openOfflineStore(dir.filePath(QStringLiteral("tinctoria_data.json")), workshop());
        support = dir.filePath(QStringLiteral("support"));
        QDir().mkpath(support + QStringLiteral("/invoices"));
        replaceInvoiceRegisterNow(invoiceRegisterFile(support, QString::fromLatin1(company)),
                                  encodeInvoiceRegister(QString::fromLatin1(company), documents));
    }
    ~Fixture() { store->dispose(); }

    std::unique_ptr<InvoiceRegisterScreen> open(int width)
    {
        const QString folder = support;
        auto screen = std::make_unique<InvoiceRegisterScreen>(
            *store, std::nullopt, false, InvoiceRegisterServices{[folder] { return folder; }, QUrl()});
        screen->resize(width, 900);
        screen->show();
        test::waitUntil([&] { return !screen->state().loading(); }, std::chrono::minutes(2));
        QCoreApplication::processEvents();
        return screen;
    }
};

Fixture& fixture() { return bench::sharedFixture<Fixture>(); }

void BM_StoreLoad(benchmark::State& state)
{
    Fixture& f = fixture();
    InvoiceStore invoices(invoiceRegisterFile(f.support, QString::fromLatin1(company)), QString::fromLatin1(company),
                          f.store->backend());
    qsizetype loaded = 0;
    for (auto _ : state)
        loaded = test::runTask(invoices.loadInvoices(), std::chrono::minutes(2)).size();
    state.counters["documents"] = double(loaded);
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The time from the documents of a quiet reload arriving to the end of the paint that shows them.
void BM_ShownAfterLoad(benchmark::State& state)
{
    Fixture& f = fixture();
    const bool wide = state.range(0) == 1;
    std::unique_ptr<InvoiceRegisterScreen> screen = f.open(wide ? 1280 : 420);
    QWidget* documents =
        screen->findChild<QWidget*>(wide ? QStringLiteral("invoice-register-table") : QStringLiteral("invoice-cards"));
    auto* view = qobject_cast<QAbstractItemView*>(documents);
    QElapsedTimer clock;
    qint64 arrived = 0;
    QObject::connect(&screen->state(), &InvoiceRegisterState::documentsReplaced, &screen->state(),
                     [&] { arrived = clock.nsecsElapsed(); });
    int shown = 0;
    for (auto _ : state) {
        clock.start();
        arrived = 0;
        test::runTask(screen->state().reload(true), std::chrono::minutes(2));
        screen->repaint();
        view->viewport()->repaint();
        const qint64 painted = clock.nsecsElapsed();
        state.SetIterationTime(double(painted - arrived) / 1e9);
        shown = screen->model().rowCount();
    }
    state.counters["documents_shown"] = double(shown);
    state.SetLabel(wide ? "table" : "cards");
    screen.reset();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ShownAfterLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

struct ViewCase {
    const char* name;
    std::function<void(RegisterView&)> change;
};

const std::vector<ViewCase>& viewCases()
{
    static const std::vector<ViewCase> cases = [] {
        std::vector<ViewCase> made{
            {"default", [](RegisterView&) {}},
            {"search", [](RegisterView& v) { v.search = QStringLiteral("fv/0012"); }},
            {"search-buyer", [](RegisterView& v) { v.search = QStringLiteral("żak"); }},
            {"period",
             [](RegisterView& v) {
                 v.period = DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)};
             }},
            {"overdue", [](RegisterView& v) { v.filter = QStringLiteral("Po terminie"); }},
            {"partly-paid", [](RegisterView& v) { v.filter = QStringLiteral("Częściowo opłacone"); }},
            {"ksef-review", [](RegisterView& v) { v.ksefFilter = QStringLiteral("review"); }},
            {"method", [](RegisterView& v) { v.methodFilter = QStringLiteral("Gotówka"); }},
            {"proformas", [](RegisterView& v) { v.workspace = QStringLiteral("Proformy"); }},
        };
        for (int column = 0; column <= RegisterView::lastSortColumn; ++column) {
            for (const bool ascending : {true, false}) {
                static std::array<std::string, 18> names;
                std::string& name = names[std::size_t(column * 2 + (ascending ? 0 : 1))];
                name = "sort-" + std::to_string(column) + (ascending ? "-up" : "-down");
                made.push_back({name.c_str(), [column, ascending](RegisterView& v) {
                                    v.sortColumn = column;
                                    v.ascending = ascending;
                                }});
            }
        }
        return made;
    }();
    return cases;
}

// The view's list on an index just built from a load; with `defaultListFirst` the index has already given the
// default list that the load showed.
void visibleOnFreshIndex(benchmark::State& state, bool defaultListFirst)
{
    Fixture& f = fixture();
    const ViewCase& viewCase = viewCases().at(std::size_t(state.range(0)));
    RegisterView view;
    viewCase.change(view);
    KsefStatusMap statuses;
    for (int i = 0; i < documentCount; i += 4)
        statuses.insert(f.documents.at(i).id, Json{{"state", i % 8 ? "accepted" : "processing"}});
    qsizetype shown = 0;
    std::unique_ptr<RegisterIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        index = std::make_unique<RegisterIndex>(f.documents, statuses, false, QDate(2025, 6, 1), std::nullopt);
        if (defaultListFirst)
            visibleInvoices(*index, RegisterView{});
        state.ResumeTiming();
        shown = visibleInvoices(*index, view).size();
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
    state.counters["shown"] = double(shown);
    state.SetLabel(viewCase.name);
}

void BM_VisibleInvoices(benchmark::State& state) { visibleOnFreshIndex(state, false); }
BENCHMARK(BM_VisibleInvoices)->DenseRange(0, 26)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same on an index that has sorted by the column before, as every change of the view after the first.
void BM_VisibleInvoicesAgain(benchmark::State& state)
{
    Fixture& f = fixture();
    const ViewCase& viewCase = viewCases().at(std::size_t(state.range(0)));
    RegisterView view;
    viewCase.change(view);
    const RegisterIndex index(f.documents, {}, false, QDate(2025, 6, 1), std::nullopt);
    visibleInvoices(index, view);
    qsizetype shown = 0;
    for (auto _ : state)
        shown = visibleInvoices(index, view).size();
    state.counters["shown"] = double(shown);
    state.SetLabel(viewCase.name);
}
BENCHMARK(BM_VisibleInvoicesAgain)->DenseRange(0, 26)->Unit(benchmark::kMillisecond);

// The owner's first change of the view after a load: a filter reuses the order of the list the load showed, a new
// sort column is sorted here for the first time.
void BM_FirstChangeAfterLoad(benchmark::State& state) { visibleOnFreshIndex(state, true); }
BENCHMARK(BM_FirstChangeAfterLoad)->DenseRange(0, 26)->Unit(benchmark::kMillisecond)->Iterations(10);

// Building that index once per load, as every load and every change of the statuses does.
void BM_RegisterIndex(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(RegisterIndex(f.documents, {}, false, QDate(2025, 6, 1), std::nullopt));
}
BENCHMARK(BM_RegisterIndex)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return bench::runPageBenchmarks<Fixture>(argc, argv); }
