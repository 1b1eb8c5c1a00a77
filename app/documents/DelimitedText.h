#pragma once

#include "documents/SpreadsheetWorkbook.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria {

// Splits decoded CSV or TSV text into records of trimmed cells on `delimiter` (";", "," or a tab), honouring quoted
// fields. Stops at the first bound it passes (columns, records, cell length). Throws FormatError with the Polish
// message to show.
QList<QStringList> parseDelimitedText(const QString& text, QChar delimiter);

} // namespace tinctoria
