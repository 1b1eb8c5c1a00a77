#include "documents/CsvCells.h"

namespace tinctoria {

QString csvTextCell(const QString& text)
{
    QString cell = text;
    qsizetype first = 0;
    while (first < cell.size() && cell.at(first).isSpace())
        ++first;
    if (first < cell.size()) {
        const QChar lead = cell.at(first);
        if (lead == QLatin1Char('=') || lead == QLatin1Char('+') || lead == QLatin1Char('-')
            || lead == QLatin1Char('@'))
            cell.prepend(QLatin1Char('\''));
    }
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString csvLine(const QStringList& cells) { return cells.join(QLatin1Char(';')); }

} // namespace tinctoria
