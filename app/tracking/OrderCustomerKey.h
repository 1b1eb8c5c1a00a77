#pragma once

#include "records/Order.h"

#include <QString>

namespace tinctoria {

// Who an order is for, as one text that filters compare: "customer:<id>" for a registered customer, otherwise
// "walkin:<name>:<phone digits>" with the name trimmed and in lower case, so the same one-off customer typed twice
// with other spacing, letter case or phone punctuation is one customer. Own production gives "walkin::".
QString orderCustomerKey(const Order& order);

} // namespace tinctoria
