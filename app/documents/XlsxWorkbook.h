#pragma once

#include "documents/SpreadsheetWorkbook.h"

#include <QByteArray>
#include <QString>

namespace tinctoria {

// Reads the worksheets of an XLSX file into text cells. Every size is bounded while the archive is unpacked, and XML
// with document-type or entity declarations is refused. Throws FormatError with the Polish message to show; nothing
// partial is returned.
SpreadsheetWorkbook readXlsxWorkbook(const QString& fileName, const QByteArray& bytes);

} // namespace tinctoria
