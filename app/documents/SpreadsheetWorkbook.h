#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria {

// One cell of a read table: its trimmed text, and whether a workbook cell held a formula or an error value instead
// of a plain value (never for delimited text).
struct SpreadsheetCell {
    QString text;
    bool isFormula = false;

    bool operator==(const SpreadsheetCell&) const = default;
};

// One sheet: never empty, no row empty; rowNumbers holds each row's 1-based number in the source.
struct SpreadsheetSheet {
    QString name;
    QList<QList<SpreadsheetCell>> rows;
    QList<int> rowNumbers;

    bool operator==(const SpreadsheetSheet&) const = default;
};

// A read table file with at least one sheet.
struct SpreadsheetWorkbook {
    QString fileName;
    QList<SpreadsheetSheet> sheets;

    bool operator==(const SpreadsheetWorkbook&) const = default;
};

// The limits both readers share; each refusal names the limit in the user's words.
namespace spreadsheet {
inline constexpr int maxColumns = 100;
inline constexpr int maxRows = 1001; // the header and 1000 paints
inline constexpr int maxCellChars = 4000;
inline constexpr int maxSheets = 30;
inline constexpr int maxArchiveEntries = 1000;
inline constexpr qint64 maxUnpackedBytes = 64LL * 1024 * 1024;
inline constexpr qint64 maxPartBytes = 32LL * 1024 * 1024;
} // namespace spreadsheet

// Cells of delimited text: the texts as they are, none a formula.
QList<SpreadsheetCell> textRowToCells(const QStringList& texts);

} // namespace tinctoria
