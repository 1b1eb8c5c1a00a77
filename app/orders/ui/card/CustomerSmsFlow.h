#pragma once

#include "orders/ui/ContactServices.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace tinctoria {

class AppStore;

// Texting the customer of an order: the dialog with the number and the text (the given message, else the
// workshop's ready-message template), then copying, sharing or handing the text over to the workshop's phone.
// Notices go to `context` and are skipped once it is gone.
QCoro::Task<void> sendCustomerSms(QWidget* context, AppStore& store, ContactServices services, Order order,
                                  std::optional<QString> message = std::nullopt);

} // namespace tinctoria
