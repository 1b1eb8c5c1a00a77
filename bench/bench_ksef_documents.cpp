// The KSeF documents of one sales invoice: the stand-in writes the FA(3) e-invoice of a 200-line invoice within
// 50 ms, and the send panel checks an acceptance receipt of the largest size it takes (2,000,000 bytes) within 50 ms.

#include "support/Fa3SampleInvoice.h"

#include "Fa3Writer.h"
#include "UpoWriter.h"

#include "einvoicing/UpoReader.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tinctoria;
using Json = nlohmann::ordered_json;

// An issued invoice of 200 lines over every rate, the exempt ones with their basis.
Json twoHundredLines()
{
    static const char* rates[] = {"23", "8", "5", "0", "zw", "np"};
    Json lines = Json::array();
    for (int i = 0; i < 200; ++i) {
        const std::string name = "Malowanie proszkowe elementu " + std::to_string(i + 1);
        lines.push_back(test::fa3Line(name.c_str(), 1000 + i * 250, 1500 + i * 37, rates[i % 6],
                                      i % 3 == 0 ? "gross" : "net", i % 5 == 0 ? 500 : 0));
    }
    Json document = test::fa3Invoice(std::move(lines));
    document["exemption"] = "art. 43 ust. 1 pkt 29 ustawy o VAT";
    return document;
}

void BM_Fa3OfTwoHundredLines(benchmark::State& state)
{
    localbackend::Fa3Source source;
    source.invoice = twoHundredLines();
    source.createdAt = QDateTime(QDate(2026, 12, 19), QTime(10, 0), Qt::UTC);
    if (localbackend::writeFa3(source).count("<FaWiersz>") != 200)
        state.SkipWithError("the e-invoice does not hold 200 lines");
    for (auto _ : state) {
        QByteArray xml = localbackend::writeFa3(source);
        benchmark::DoNotOptimize(xml);
    }
}
BENCHMARK(BM_Fa3OfTwoHundredLines)->Unit(benchmark::kMillisecond);

const QString ksefNumber = QStringLiteral("5260250995-20261219-0A1B2C3D4E5F-7A");

// A receipt as the stand-in issues it, grown to exactly 2,000,000 bytes before the root's end: by remarks, so the
// reader walks some sixty thousand elements (the hardest receipt of that size), or by one comment.
QByteArray largestReceipt(bool manyElements)
{
    localbackend::UpoSource upo;
    upo.sellerNip = QStringLiteral("5260250995");
    upo.ksefNumber = ksefNumber;
    upo.invoiceNumber = QStringLiteral("FV/0007/2026");
    upo.issueDate = QStringLiteral("2026-12-18");
    upo.sentAt = QDateTime(QDate(2026, 12, 19), QTime(9, 59, 58), Qt::UTC);
    upo.numberedAt = QDateTime(QDate(2026, 12, 19), QTime(10, 0, 1), Qt::UTC);
    upo.filedXml = QByteArrayLiteral("<Faktura/>");
    QByteArray bytes = localbackend::writeUpo(upo);
    const qsizetype end = bytes.lastIndexOf("</Potwierdzenie>");
    const QByteArray remark = "<Uwagi>Dokument przyjęty</Uwagi>";
    QByteArray inside;
    while (manyElements && bytes.size() + inside.size() + remark.size() + 7 <= maxUpoBytes)
        inside += remark;
    inside += "<!--" + QByteArray(maxUpoBytes - bytes.size() - inside.size() - 7, 'x') + "-->";
    bytes.insert(end, inside);
    return bytes;
}

void BM_ParseUpoOfTwoMillionBytes(benchmark::State& state)
{
    const QByteArray bytes = largestReceipt(state.range(0) != 0);
    if (bytes.size() != maxUpoBytes || parseUpo(bytes, ksefNumber).ksefNumber != ksefNumber)
        state.SkipWithError("the receipt is not of the largest size or not read");
    for (auto _ : state) {
        UpoSummary summary = parseUpo(bytes, ksefNumber);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_ParseUpoOfTwoMillionBytes)->ArgName("manyElements")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
