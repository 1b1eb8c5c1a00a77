#pragma once

#include <QString>

namespace tinctoria {

class StocktakeDocument;

// The accountant's table of the stocktake: every cell quoted, ";" between cells, CRLF after every row, a byte-order
// mark first. Cells that a spreadsheet would run as a formula get an apostrophe in front; negative numbers do not.
QString buildStocktakeCsv(const StocktakeDocument& document);

} // namespace tinctoria
