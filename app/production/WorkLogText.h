#pragma once
// The shop-floor state of an order as a task card shows it (the work log panel): read only.

#include "records/Order.h"
#include "records/OrderWorkspace.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct WorkLogText {
    QString work;                      // "Praca: …"
    bool held = false;                 // the work line in the error colour
    std::optional<QString> reason;     // "Powód: …"
    QString place;                     // "Miejsce: …"
    std::optional<QString> check;      // the final check, when all three points are confirmed
    std::optional<QString> lastChange; // "Ostatnia zmiana: …"
};

WorkLogText describeWorkLog(const Order& order, const OrderWorkspace& workspace);

} // namespace tinctoria
