// The stocktake of a large paint store (2,000 lines): one save through the file store with its lock, the listing
// of a folder of 50 such documents, the CSV and the two PDFs, and the document view's filtering of its lines.

#include "OfflineStore.h"
#include "support/RunTask.h"

#include "records/Powder.h"
#include "stock/StocktakeCsv.h"
#include "stock/StocktakeFileStore.h"
#include "stock/StocktakeScreenState.h"
#include "stock/pdf/StocktakePdf.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using namespace tinctoria;

// manyPaints() supplies the stock and largeDocument() turns it into a partly counted stocktake,
// which the save, listing, CSV and PDF benchmarks use as input. The filter benchmark takes another
// path: it puts the same paints into an offline store and lets StocktakeScreenState create its own
// document from there. Preparation stays outside the timed loops, and files go to a temporary
// folder that each benchmark owns.
constexpr int lineCount = 2000;
const QString company = QStringLiteral("company-bench");

QList<Powder> manyPaints()
{
    QList<Powder> paints;
    for (int i = 0; i < lineCount; ++i) {
        Powder paint;
        paint.id = QStringLiteral("7e0d5b2a-2222-4c3d-8e4f-%1").arg(i, 12, 10, QLatin1Char('0'));
        // 37 shares no factor with 9,000, so all 2,000 codes differ and stay within 1000 to 9999;
        // i = 250 gives 9,250 % 9,000 = 250, hence RAL 1250.
        paint.ralColor = QStringLiteral("RAL %1").arg(1000 + (i * 37) % 9000);
        paint.name = QStringLiteral("Farba proszkowa poliestrowa nr %1").arg(i);
        paint.finish = QStringLiteral("Gładka matowa");
        paint.quantityKg = 12.345 + i % 40;
        paint.unitCost = 41.5 + i % 13;
        paint.isPrimer = i % 9 == 0;
        paints << paint;
    }
    return paints;
}

// Every other line counted, a tenth of them with a difference and a note.
StocktakeDocument largeDocument()
{
    const StocktakeDocument created = StocktakeDocument::create(
        {company, QStringLiteral("Lakiernia Proszkowa Orzeł"), QStringLiteral("5260250995"),
         QStringLiteral("ul. Przemysłowa 12, 30-701 Kraków"), QStringLiteral("Anna Wiśniewska")},
        manyPaints(), {});
    QList<StocktakeLine> lines = created.lines();
    for (int i = 0; i < lines.size(); i += 2) {
        const qint64 counted = lines[i].bookGrams() - (i % 10 == 0 ? 250 : 0);
        // copyWith() returns a new line, so the result has to be put back into the list.
        lines[i] = lines[i].copyWith(Json{{"countedGrams", counted},
                                          {"priceConfirmed", true},
                                          {"notes", i % 10 == 0 ? "Ubytek przy przesypaniu" : ""}});
    }
    return created.copyWith({}, lines);
}

void saveDocument(benchmark::State& state)
{
    QTemporaryDir dir;
    const StocktakeFileStore files(dir.filePath(QStringLiteral("stocktakes")), company);
    // The first save is untimed, so the loop measures saving a document the store already knows.
    // Each pass then hands on the document returned by the save before it.
    StocktakeDocument document = test::runTask(files.save(largeDocument()));
    for (auto _ : state)
        document = test::runTask(files.save(document));
    // Measures the document's JSON text, not the file on disk.
    state.counters["bytes"] = double(document.toJsonText().size());
}
BENCHMARK(saveDocument)->Unit(benchmark::kMillisecond);

void listFiftyDocuments(benchmark::State& state)
{
    QTemporaryDir dir;
    const StocktakeFileStore files(dir.filePath(QStringLiteral("stocktakes")), company);
    // largeDocument() is called anew for each save, so that fifty separately created documents go
    // into the folder.
    for (int i = 0; i < 50; ++i)
        test::runTask(files.save(largeDocument()));
    for (auto _ : state) {
        const QList<StocktakeDocument> listed = test::runTask(files.list());
        benchmark::DoNotOptimize(listed.size());
    }
}
BENCHMARK(listFiftyDocuments)->Unit(benchmark::kMillisecond);

void buildCsv(benchmark::State& state)
{
    const StocktakeDocument document = largeDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildStocktakeCsv(document).size());
}
BENCHMARK(buildCsv)->Unit(benchmark::kMillisecond);

void buildPdf(benchmark::State& state)
{
    const StocktakeDocument document = largeDocument();
    // Argument 1 selects the counting sheet and 0 the final document; the label tells the two
    // results apart.
    const bool sheet = state.range(0) == 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(buildStocktakePdf(document, sheet).size());
    state.SetLabel(sheet ? "counting sheet" : "final");
}
BENCHMARK(buildPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the document view recomputes for each keystroke in its search field and each flip of its switch.
void filterLines(benchmark::State& state)
{
    QTemporaryDir dir;
    Json data = Json::object();
    data["companyId"] = json::utf8(company);
    data["companyName"] = "Lakiernia Proszkowa Orzeł";
    data["memberRole"] = "owner";
    data["memberDisplayName"] = "Anna Wiśniewska";
    Json powders = Json::array();
    for (const Powder& paint : manyPaints())
        powders.push_back(paint.toJson());
    data["powders"] = powders;
    std::unique_ptr<AppStore> store = bench::openOfflineStore(dir.filePath(QStringLiteral("data.json")), data);
    // The callback holds a reference to dir, and the screen one to the store. Both are declared
    // earlier and so outlive the screen.
    StocktakeScreenState screen(*store, [&dir] { return dir.filePath(QStringLiteral("support")); });
    // Loading and creating the document come before the loop, in this order, so only filtering is
    // timed.
    test::runTask(screen.load());
    test::runTask(screen.createDocument());
    const QStringList searches{QStringLiteral("r"), QStringLiteral("ral 7"), QStringLiteral("nr 19"), QString()};
    int turn = 0;
    for (auto _ : state) {
        screen.setSearch(searches[turn % searches.size()]);
        // Four searches against a switch that is on every third turn give twelve combinations
        // before the cycle repeats: turn 0 is "r" with the switch on, turn 4 is "r" with it off.
        screen.setDifferencesOnly(turn % 3 == 0);
        benchmark::DoNotOptimize(screen.shownLines().size());
        ++turn;
    }
    store->dispose();
}
BENCHMARK(filterLines)->Unit(benchmark::kMillisecond);

} // namespace

// QGuiApplication rather than QCoreApplication, because Qt's fonts, needed for drawing PDF text,
// require it.
int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks<QGuiApplication>(argc, argv); }
