#pragma once

#include <QByteArray>
#include <QString>

namespace tinctoria {

class StocktakeDocument;

// The stocktake as a PDF on A4 landscape: the final document for the archive or, with `countingSheet`, the sheet
// filled in by hand in the store room. Rows are never split across pages; the table header repeats on each page.
// Throws FormatError when the document font cannot be loaded.
QByteArray buildStocktakePdf(const StocktakeDocument& document, bool countingSheet);

// "Tinctoria-Remanent-<day>-<first 8 characters of the id>", with "-arkusz" for the counting sheet.
QString stocktakeFileBase(const StocktakeDocument& document, bool countingSheet = false);

} // namespace tinctoria
