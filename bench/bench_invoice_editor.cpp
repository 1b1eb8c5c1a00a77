// The invoice editor builds its document at every redraw of its footer and preview, so typing into a long invoice
// stays smooth only when building is quick: a document of 200 line rows must build within 5 ms.

#include "BenchSupport.h"
#include "support/InvoiceFixtures.h"

#include "backend/BackendClient.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "root/BuildAppStore.h"
#include "store/AppStore.h"

#include <QTemporaryDir>

namespace {

using namespace tinctoria;

void BM_BuildDocumentOfTwoHundredLines(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::unique_ptr<AppStore> store = makeAppStore(
        folder.filePath(QStringLiteral("data.json")),
        new BackendClient(BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench-key")}));
    static const char* const codes[] = {"23", "8", "5", "0", "zw", "np"};
    Invoice document = test::sampleInvoice(QStringLiteral("bench-document"));
    document.lines.clear();
    for (int i = 0; i < 200; ++i)
        document.lines.append(test::invoiceLine(QStringLiteral("Malowanie elementu %1").arg(i), 250 + i * 125,
                                                999 + i * 113, QString::fromLatin1(codes[i % 6]),
                                                i % 3 == 0 ? "gross" : "net", (i % 5) * 250));
    document.extras = Json{{"mpp", false}, {"language", "pl"}, {"recipientName", ""}, {"recipientAddress", ""}};
    InvoiceEditorInputs inputs;
    inputs.store = store.get();
    inputs.document = document;
    InvoiceEditorState editor(inputs);
    editor.open();
    if (editor.rows().size() != 200 || editor.buildDocument().lines != document.lines)
        state.SkipWithError("the editor did not give back the document's lines");
    for (auto _ : state) {
        Invoice built = editor.buildDocument();
        benchmark::DoNotOptimize(built);
    }
}
BENCHMARK(BM_BuildDocumentOfTwoHundredLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks(argc, argv); }
