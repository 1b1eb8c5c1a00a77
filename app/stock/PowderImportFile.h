#pragma once

#include "documents/SpreadsheetWorkbook.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

namespace tinctoria {

inline constexpr qint64 maxPowderImportFileBytes = 10LL * 1024 * 1024;

// The chosen separator of CSV/TSV files; none detects it from the file.
using ImportSeparatorChoice = std::optional<QChar>;

// Reads a catalogue file by its extension: XLSX as a workbook, CSV or TSV decoded (UTF-8, or UTF-16 after a
// byte-order mark) and split on the chosen or detected separator into one sheet "CSV / TSV". Throws FormatError with
// the Polish message to show.
SpreadsheetWorkbook readPowderImportFile(const QString& fileName, const QByteArray& bytes,
                                         ImportSeparatorChoice separator);

// The separator of the first record: the most frequent of ";", tab and "," outside quotes, ";" on a tie or none.
QChar detectImportSeparator(const QString& text);

} // namespace tinctoria
