#pragma once

#include "records/Customer.h"
#include "records/Order.h"

#include <QString>

namespace tinctoria {

class AppStore;

// The store's ready-message template with {klient}, {zlecenie}, {elementy} and {lakiernia} filled in, in that order.
// A workshop without a name signs as "lakiernia".
QString fillSmsTemplate(const AppStore& store, const Customer& customer, const Order& order);

} // namespace tinctoria
