#pragma once
// The save of the new-order editor without the dialog: the checks of the form, the order built from it, the text
// of a failed save and the notice after the dialog has closed.

#include "base/Instant.h"
#include "orders/NewOrderForm.h"
#include "orders/NewOrderPricing.h"
#include "records/Order.h"
#include "records/Powder.h"
#include "sync/PendingOperation.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace tinctoria {

// Turns the field errors on, then checks the form in the order the user is told about it: the weight, the required
// data, the prices, the paints. A paint that left the store is dropped from the form. Sets errorText and gives
// false when a check fails; clears errorText and gives true otherwise.
bool checkNewOrderForm(NewOrderForm& form, const QList<Powder>& powders);

struct NewOrderContext {
    QString number;
    Instant now;
    QString acceptedByName;
    // The stock and the company's norms that plan the paint of each layer.
    QList<Powder> powders;
    PaintNorms norms;
};

// The order the form describes, with revenueGross 0.
Order buildNewOrder(const NewOrderForm& form, const NewOrderContext& context);
// The copy handed to the store: its gross revenue computed from its own prices.
Order withComputedRevenue(Order order);

// The editor's text for a failed creation.
QString newOrderSaveErrorText(const std::exception_ptr& error);
// The editor's text when the order exists but its photos could not be queued.
QString newOrderPhotosFailedText();

// The notice after a save: waiting for synchronisation while a pending operation still names the order.
QString newOrderSavedNotice(const QList<PendingOperation>& pending, const QString& orderId);

} // namespace tinctoria
