/*
 * Reads delimited text in one pass, character by character. Characters gather in m_cell, finished
 * cells in m_row and finished rows in m_rows, while two flags tell whether the position is inside
 * quotes or behind a closing quote. All of this lives in the reader's members, so each parse
 * starts with a new reader. textRowToCells turns one such row into the cell type that workbooks
 * use as well.
 */
#include "documents/DelimitedText.h"

#include "base/Errors.h"

namespace tinctoria {

QList<SpreadsheetCell> textRowToCells(const QStringList& texts)
{
    QList<SpreadsheetCell> cells;
    cells.reserve(texts.size());
    for (const QString& text : texts)
        cells.append(SpreadsheetCell{text, false});
    return cells;
}

namespace {

const QChar csvQuote = QLatin1Char('"');

class DelimitedReader {
public:
    explicit DelimitedReader(QChar delimiter)
        : m_delimiter(delimiter)
    {
    }

    QList<QStringList> read(const QString& text)
    {
        const qsizetype length = text.size();
        for (qsizetype i = 0; i < length; ++i) {
            const QChar c = text.at(i);
            if (m_inQuotes) {
                // Tested before the closing quote, or the first of two quotes would end the field:
                // "a""b" in quotes gives a"b.
                if (c == csvQuote && i + 1 < length && text.at(i + 1) == csvQuote) {
                    m_cell.append(csvQuote);
                    ++i;
                } else if (c == csvQuote) {
                    m_inQuotes = false;
                    m_afterQuote = true;
                } else {
                    m_cell.append(c);
                }
            } else if (c == csvQuote) {
                // A quote may only open a cell that is still empty. A space in front of it already
                // counts, since trimming waits for finishCell.
                if (!m_cell.isEmpty() || m_afterQuote)
                    throw FormatError(QStringLiteral("Niepoprawne cudzysłowy CSV."));
                m_inQuotes = true;
            } else if (c == m_delimiter) {
                finishCell();
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                // CR LF is one row end; taken as two, it would add a row with a single empty cell.
                if (c == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                finishRow();
            } else if (m_afterQuote) {
                // A tab delimiter never gets here, because the delimiter is tested first.
                if (!c.isSpace())
                    throw FormatError(QStringLiteral("Nieprawidłowe pole po cudzysłowie CSV."));
            } else {
                m_cell.append(c);
            }
            if (m_cell.size() > spreadsheet::maxCellChars)
                throw FormatError(QStringLiteral("Pojedyncza komórka przekracza 4000 znaków."));
        }
        if (m_inQuotes)
            throw FormatError(QStringLiteral("Niezamknięty cudzysłów CSV."));
        // Closes a last row that has no line break; after a final line break both are empty and no
        // row is added.
        if (!m_cell.isEmpty() || !m_row.isEmpty())
            finishRow();
        if (m_rows.isEmpty())
            throw FormatError(QStringLiteral("Plik jest pusty."));
        return m_rows;
    }

private:
    void finishCell()
    {
        m_row.append(m_cell.trimmed());
        m_cell.clear();
        m_afterQuote = false;
        if (m_row.size() > spreadsheet::maxColumns)
            throw FormatError(QStringLiteral("Maksymalnie 100 kolumn."));
    }

    void finishRow()
    {
        finishCell();
        m_rows.append(m_row);
        m_row.clear();
        if (m_rows.size() > spreadsheet::maxRows)
            throw FormatError(QStringLiteral("Maksymalnie 1000 farb."));
    }

    QChar m_delimiter;
    QList<QStringList> m_rows;
    QStringList m_row;
    QString m_cell;
    bool m_inQuotes = false;
    bool m_afterQuote = false;
};

} // namespace

QList<QStringList> parseDelimitedText(const QString& text, QChar delimiter)
{
    return DelimitedReader(delimiter).read(text);
}

} // namespace tinctoria
