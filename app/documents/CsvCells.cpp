#include "documents/CsvCells.h"

namespace tinctoria {

namespace {

// White space as the spreadsheet formula guards see it: Unicode's (QChar::isSpace, which also knows the no-break
// and ideographic spaces that QRegularExpression's \s misses) and the byte-order mark.
bool isGuardSpace(QChar c) { return c.isSpace() || c == csvByteOrderMark; }

bool startsLikeFormula(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && isGuardSpace(text.at(first)))
        ++first;
    if (first == text.size())
        return false;
    const QChar lead = text.at(first);
    return lead == u'=' || lead == u'+' || lead == u'-' || lead == u'@';
}

QString quoted(QString cell, bool guarded)
{
    cell.replace(u'"', QStringLiteral("\"\""));
    return (guarded ? QStringLiteral("\"'") : QStringLiteral("\"")) + cell + u'"';
}

} // namespace

QString csvTextCell(const QString& text) { return quoted(text, startsLikeFormula(text)); }

QString escapeCsvCell(const QString& text)
{
    const bool controlFirst =
        !text.isEmpty() && (text.front() == u'\t' || text.front() == u'\r' || text.front() == u'\n');
    return quoted(text, controlFirst || startsLikeFormula(text));
}

QString escapeCsvValue(const Json& value)
{
    if (value.is_number())
        return quoted(json::textForm(value), false);
    return csvTextCell(json::textForm(value));
}

QString csvLine(const QStringList& cells) { return cells.join(u';'); }

void appendCsvRow(QString& text, const QStringList& cells)
{
    text += csvLine(cells);
    text += QStringLiteral("\r\n");
}

} // namespace tinctoria
