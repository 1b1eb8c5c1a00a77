#pragma once
// The cells of the CSV files the application writes: UTF-8 with a byte-order mark, cells in double quotes (inner
// quotes doubled) separated by ";", every row ended by CR LF. A spreadsheet runs a cell that starts like a formula,
// so such a cell gets an apostrophe in front; what counts as a formula start depends on the kind of file.

#include "base/Json.h"

#include <QString>
#include <QStringList>

namespace tinctoria {

// The first character of every CSV file (U+FEFF, the bytes EF BB BF in UTF-8).
inline constexpr QChar csvByteOrderMark = QChar(0xFEFF);

// A text cell of a register whose cells may be numbers: guarded when its first character other than white space
// (Unicode's, and U+FEFF) is "=", "+", "-" or "@", then quoted.
QString csvTextCell(const QString& text);

// A cell of the purchase exports, where every cell is a text: guarded like csvTextCell, and also when it begins with
// a tab, CR or LF; then quoted ("-12.30" gives "'-12.30" in quotes).
QString escapeCsvCell(const QString& text);

// A value of the sales register: null is the empty cell, a number is written in its JSON form and never guarded (a
// negative amount stays a number), anything else is a text cell (csvTextCell) of its text form.
QString escapeCsvValue(const Json& value);

// The cells joined by ";".
QString csvLine(const QStringList& cells);

// Appends the cells as one row, CR LF included.
void appendCsvRow(QString& text, const QStringList& cells);

} // namespace tinctoria
