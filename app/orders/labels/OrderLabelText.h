#pragma once
// The small print of an order label, shared by the label dialog and the label PDF.

#include "records/Order.h"

#include <QString>

#include <optional>

namespace tinctoria {

// Who the order is for: "Produkcja własna" for own production, else the given customer name, else the walk-in
// name, with runs of white space made single blanks; "Brak nazwy klienta" when nothing is left.
QString orderLabelTextLines(const Order& order, const std::optional<QString>& customerName);

// The order's RAL colour trimmed, or "RAL: nie podano" when it has none.
QString orderLabelRalText(const Order& order);

} // namespace tinctoria
