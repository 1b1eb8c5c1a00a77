// The catalogue import: reading a 10 MB workbook and a CSV of 1,000 paints (the work the import screen hands to a
// worker thread), and the rows of 1,000 lines checked against a catalogue of 1,000 cards, which the screen
// recomputes on every redraw and must keep well inside a frame (10 ms).

#include "support/XlsxFixture.h"

#include "stock/PowderImportFile.h"
#include "stock/PowderImportRules.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;
using namespace tinctoria::test;

constexpr int paintRows = 1000;

QString paintLine(int i)
{
    return QStringLiteral("Proszek %1;%2;%3;%4,5;%5,90;2;%6;Dostawca %7")
        .arg(i)
        .arg(1000 + i % 9000)
        .arg(i % 3 == 0 ? QStringLiteral("Gładka matowa") : QStringLiteral("Drobna struktura"))
        .arg(i % 40)
        .arg(20 + i % 30)
        .arg(i % 10 == 1 ? QStringLiteral("Podkładowa") : QStringLiteral("Nawierzchniowa"))
        .arg(i % 20);
}

QByteArray catalogueCsvBytes()
{
    QStringList lines{
        QStringLiteral("Nazwa;RAL;Wykończenie;Stan (kg);Cena zakupu (zł/kg);Minimum (kg);Rodzaj;Dostawca")};
    for (int i = 0; i < paintRows; ++i)
        lines.append(paintLine(i));
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// 1,000 rows of 100 columns: the paint's eight fields, then notes of random letters, which do not compress, so the
// file itself is about 10 MB.
QByteArray tenMegabyteWorkbook()
{
    QRandomGenerator random(37);
    QByteArray rows;
    for (int r = 1; r <= paintRows + 1; ++r) {
        QStringList cells = paintLine(r).split(QLatin1Char(';'));
        while (cells.size() < 100) {
            QString note(160, QLatin1Char(' '));
            for (QChar& c : note)
                c = QLatin1Char(char('a' + random.bounded(26)));
            cells.append(note);
        }
        rows += inlineRowXml(r, cells);
    }
    return zipParts(workbookParts({{QStringLiteral("Farby"), worksheetXml(rows)}}));
}

void BM_ReadWorkbook10MB(benchmark::State& state)
{
    const QByteArray bytes = tenMegabyteWorkbook();
    for (auto _ : state)
        benchmark::DoNotOptimize(readPowderImportFile(QStringLiteral("baza.xlsx"), bytes, std::nullopt));
    state.counters["file_mb"] = double(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadWorkbook10MB)->Unit(benchmark::kMillisecond);

void BM_ReadCsv1000Rows(benchmark::State& state)
{
    const QByteArray bytes = catalogueCsvBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(readPowderImportFile(QStringLiteral("baza.csv"), bytes, std::nullopt));
}
BENCHMARK(BM_ReadCsv1000Rows)->Unit(benchmark::kMillisecond);

void BM_RowsOf1000Lines(benchmark::State& state)
{
    const SpreadsheetWorkbook workbook = readPowderImportFile(QStringLiteral("baza.csv"), catalogueCsvBytes(), {});
    const SpreadsheetSheet& sheet = workbook.sheets.first();
    PowderImportInput input;
    input.mapping = detectImportColumns(sheet.rows.first());
    input.options.createMissingSuppliers = true;
    input.scope = QStringLiteral("http://127.0.0.1:54321|8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11");
    for (int i = 0; i < paintRows; ++i) {
        Powder card;
        card.id = QStringLiteral("card-%1").arg(i);
        card.name = QStringLiteral("Karta %1").arg(i);
        card.ralColor = QStringLiteral("RAL %1").arg(1000 + i % 9000);
        input.powders.append(card);
    }
    for (int i = 0; i < 20; ++i)
        input.suppliers.append(
            PaintSupplier{.id = QStringLiteral("s-%1").arg(i), .name = QStringLiteral("Dostawca %1").arg(i)});
    for (auto _ : state)
        benchmark::DoNotOptimize(parsePowderImportRows(sheet, 0, input));
}
BENCHMARK(BM_RowsOf1000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
