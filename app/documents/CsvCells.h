#pragma once

#include <QString>
#include <QStringList>

namespace tinctoria {

// A text cell of the CSV files the application writes: in quotes with inner quotes doubled, and an apostrophe in
// front of a text that a spreadsheet would take for a formula ("=", "+", "-" or "@" after leading blanks).
QString csvTextCell(const QString& text);

// The cells joined by ";".
QString csvLine(const QStringList& cells);

} // namespace tinctoria
