/*
 * Turns demand lines into what a screen can filter, export and compare. The index makes each
 * line's search text and attention flag once, and `visible` then answers with positions into the
 * summary it was built from, so a new summary needs a new index. The CSV is built as one text from
 * quoted cells, and the store state is a snapshot to compare with a later one.
 */
#include "stock/PaintDemandView.h"

#include "stock/PaintLayers.h"
#include "store/AppStore.h"

#include <QStringList>

#include <cmath>

namespace tinctoria {

namespace {

// Text that starts like a formula gets an apostrophe so that a spreadsheet shows it as text;
// leading blanks are skipped for the test but kept in the cell. With `number` set, "-1,250" stays
// as it is.
QString csvCell(const QString& text, bool number = false)
{
    QString cell = text;
    if (!number) {
        const QString start = text.trimmed();
        if (!start.isEmpty() && QStringLiteral("=+-@").contains(start.front()))
            cell.prepend(QLatin1Char('\''));
    }
    // Inner quotes are doubled before the outer ones are added, so 5" pipe becomes "5"" pipe".
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

// Cells from `numberFrom` to `numberTo`, both included and counted from 0, are numbers; the
// default -1 matches no position, so each cell is text.
QString csvRow(const QStringList& cells, int numberFrom = -1, int numberTo = -1)
{
    QStringList quoted;
    for (qsizetype i = 0; i < cells.size(); ++i)
        quoted.append(csvCell(cells.at(i), i >= numberFrom && i <= numberTo));
    return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

QStringList distinctInOrder(const QStringList& texts)
{
    QStringList result;
    for (const QString& text : texts) {
        if (!result.contains(text))
            result.append(text);
    }
    return result;
}

} // namespace

// Both lists are filled in the same pass, so one position means the same line in each; `visible`
// relies on that.
PaintDemandLineIndex::PaintDemandLineIndex(const PaintDemandSummary& summary)
{
    m_searchTexts.reserve(summary.lines.size());
    m_needsAttention.reserve(summary.lines.size());
    for (const PaintDemandLine& line : summary.lines) {
        m_searchTexts.append(paintDemandSearchText(line));
        m_needsAttention.append(line.needsAttention());
    }
}

QList<int> PaintDemandLineIndex::visible(bool showSufficient, const QString& query) const
{
    // Lower-cased like the search texts, since `contains` is case-sensitive here. An empty needle
    // lets each line through.
    const QString needle = query.trimmed().toLower();
    QList<int> shown;
    for (qsizetype i = 0; i < m_searchTexts.size(); ++i) {
        if (!showSufficient && !m_needsAttention.at(i))
            continue;
        if (!needle.isEmpty() && !m_searchTexts.at(i).contains(needle))
            continue;
        shown.append(int(i));
    }
    return shown;
}

// The parts form one text, so a query may run across two neighbouring parts, such as an order
// number, a blank and the start of the item name.
QString paintDemandSearchText(const PaintDemandLine& line)
{
    QStringList parts = {line.title(), line.layerNames(), line.supplierName};
    for (const PaintDemandEntry& entry : line.entries) {
        parts.append(entry.orderNumber);
        parts.append(entry.itemName);
    }
    return parts.join(QLatin1Char(' ')).toLower();
}

QString buildPaintDemandCsv(const QList<PaintDemandLine>& lines)
{
    QString text = QString(QChar(0xFEFF));
    text += csvRow({QStringLiteral("Farba"), QStringLiteral("Warstwa"), QStringLiteral("Dostawca"),
                    QStringLiteral("Potrzeba znana kg"), QStringLiteral("Magazyn kg"),
                    QStringLiteral("Brak co najmniej kg"), QStringLiteral("Warstwy bez zużycia"),
                    QStringLiteral("Zlecenia"), QStringLiteral("Do uzupełnienia")});
    // Several layers of one order repeat its number, and notes can repeat too, so both are reduced
    // to distinct texts in order of first appearance. Unknown stock or shortage leaves an empty
    // cell, which keeps it apart from a real "0,000".
    for (const PaintDemandLine& line : lines) {
        QStringList numbers;
        QStringList notes;
        for (const PaintDemandEntry& entry : line.entries) {
            numbers.append(entry.orderNumber);
            if (entry.note)
                notes.append(*entry.note);
        }
        const std::optional<qint64> stock = line.stockGrams();
        const std::optional<qint64> shortage = line.shortageGrams();
        // Columns 3 to 6 are numbers: never prefixed, so a stock figure stays a number in a spreadsheet.
        text += csvRow({line.title(), line.layerNames(), line.supplierName, formatGramsAsKg(line.knownNeedGrams()),
                        stock ? formatGramsAsKg(*stock) : QString(), shortage ? formatGramsAsKg(*shortage) : QString(),
                        QString::number(line.unknownUsageCount()), distinctInOrder(numbers).join(QStringLiteral(", ")),
                        distinctInOrder(notes).join(QLatin1Char(' '))},
                       3, 6);
    }
    return text;
}

QString paintDemandCsvFileName(const QDate& today)
{
    return QStringLiteral("Brakujace-farby-") + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

PaintDemandStoreState paintDemandStoreState(const AppStore& store)
{
    const WorkshopData& data = store.data();
    // The values are matched to the struct's fields by position, so their order must follow the
    // declaration; two swapped flags would still compile.
    return PaintDemandStoreState{data.companyId,
                                 store.currentUserId(),
                                 store.canManageInventory(),
                                 store.canAccessInternalProduction(),
                                 data.pendingOperations.size(),
                                 data.powderKgPerM2,
                                 data.powderKgPerWheel,
                                 store.lastSync(),
                                 data.orders,
                                 data.powders,
                                 data.coatingRecords,
                                 data.paintSuppliers};
}

} // namespace tinctoria
