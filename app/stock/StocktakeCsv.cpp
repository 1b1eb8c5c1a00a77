/*
 * Writes a stocktake document as semicolon-separated text for a spreadsheet: heading rows, a title
 * row, one row per line of the count, then the closing rows. Each row goes through csvRow and each
 * cell through csvCell, so quoting is decided in one place. The quantities, differences and values
 * come from the document and are only formatted here.
 */
#include "stock/StocktakeCsv.h"

#include "stock/FixedPoint.h"
#include "stock/StocktakeDocument.h"

#include <QRegularExpression>
#include <QStringList>

namespace tinctoria {

namespace {

QString csvCell(const QString& text)
{
    // A spreadsheet may run a cell that starts with one of these signs as a formula, even in
    // quotes. "=A1+1" therefore gets a leading apostrophe, while a plain number such as "-1.250"
    // matches the second pattern and stays numeric.
    static const QRegularExpression formulaStart(QStringLiteral("^\\s*[=+@-]"));
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(?:[.,][0-9]+)?$"));
    QString cell = text;
    if (formulaStart.match(cell).hasMatch() && !number.match(cell).hasMatch())
        cell.prepend(QLatin1Char('\''));
    // Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
    // would be doubled too.
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString csvRow(const QStringList& cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& cell : cells)
        quoted << csvCell(cell);
    // Since each cell is quoted, a semicolon or line break inside a name or note does not split
    // the row.
    return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// A missing value gives an empty cell, while a counted zero is still formatted, so "not counted"
// and "none found" stay apart.
QString grams(std::optional<qint64> value) { return value ? formatFixedPoint(*value, 3) : QString(); }

} // namespace

QString buildStocktakeCsv(const StocktakeDocument& document)
{
    // The byte-order mark must come before the first cell; it lets spreadsheet programs recognise
    // UTF-8 and show the Polish letters.
    QString text = QStringLiteral("\uFEFF");
    text += csvRow({QStringLiteral("Remanent magazynu farb"),
                    document.isApproved() ? QStringLiteral("Zatwierdzony") : QStringLiteral("Szkic")});
    text += csvRow({QStringLiteral("Firma"), document.companyName(), QStringLiteral("NIP"), document.taxId()});
    text += csvRow({QStringLiteral("Adres"), document.address(), QStringLiteral("Dzień spisu"), document.day()});
    text +=
        csvRow({QStringLiteral("Cena"), document.priceBasis(), QStringLiteral("Sporządził"), document.preparedBy()});
    text += csvRow({QStringLiteral("Stan programu pobrano"), document.capturedAt(), QStringLiteral("Identyfikator"),
                    document.id()});
    // These 15 titles and the 15 cells of each row below must keep the same order and number, as
    // nothing else ties them together.
    text +=
        csvRow({QStringLiteral("Lp."), QStringLiteral("Nazwa"), QStringLiteral("RAL"), QStringLiteral("Wykończenie"),
                QStringLiteral("Rodzaj"), QStringLiteral("Dostawca"), QStringLiteral("J.m."),
                QStringLiteral("Stan programu"), QStringLiteral("Ilość ze spisu"), QStringLiteral("Różnica kg"),
                QStringLiteral("Cena magazynowa PLN/kg"), QStringLiteral("Cena do wyceny PLN/kg"),
                QStringLiteral("Wartość PLN"), QStringLiteral("Własność"), QStringLiteral("Uwagi")});
    const QList<StocktakeLine>& lines = document.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const StocktakeLine& line = lines[i];
        // Paint owned by someone else keeps its quantities and stock price, but its valuation
        // price and value stay blank. An own line not yet counted shows its valuation price and
        // leaves only the value blank.
        const bool foreign = line.isForeign();
        const bool counted = line.countedGrams().has_value();
        text +=
            csvRow({QString::number(i + 1), line.name(), line.ral(), line.finish(), line.category(), line.supplier(),
                    QStringLiteral("kg"), formatFixedPoint(line.bookGrams(), 3), grams(line.countedGrams()),
                    grams(line.differenceGrams()), formatFixedPoint(line.sourcePriceCents(), 2),
                    foreign ? QString() : formatFixedPoint(line.priceCents(), 2),
                    foreign || !counted ? QString() : formatFixedPoint(line.valueCents(), 2),
                    foreign ? QStringLiteral("Obca: ") + line.owner() : QStringLiteral("Własna"), line.notes()});
    }
    // The total is taken from the document and not added up from the rows above.
    text += csvRow({QStringLiteral("Łączna wartość własnych farb PLN"), formatFixedPoint(document.ownValueCents(), 2)});
    // This is the last number in the first column, or 0 for a document without lines.
    text += csvRow({QStringLiteral("Spis zakończono na pozycji"), QString::number(lines.size())});
    text += csvRow({QStringLiteral("Zakres"),
                    QStringLiteral("Wyłącznie magazyn farb. Stan programu jest migawką z chwili utworzenia, nie "
                                   "rekonstrukcją historyczną.")});
    return text;
}

} // namespace tinctoria
