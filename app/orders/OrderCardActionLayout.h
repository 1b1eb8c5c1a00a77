#pragma once
// Which action controls an order card offers, where, and whether each can be used: the card in its wide form
// shows the frequent actions as icon buttons, the narrow form moves them into the "Więcej" menu.

#include "orders/OrderCardRights.h"
#include "records/Order.h"

#include <QList>
#include <QString>

namespace tinctoria {

enum class OrderCardAction {
    edit,
    completeArea,
    completeQuote,
    addElement,
    settlement,
    gallery,
    sms,
    payment,
    quality,
    measurements,
    acceptanceProtocol,
    releaseProtocol,
    qrCode,
    assign,
    deleteOrder,
    installation,
    open,
};

struct OrderCardControl {
    OrderCardAction action;
    bool enabled = true;
    bool operator==(const OrderCardControl&) const = default;
};

struct OrderCardActionLayout {
    bool installation = false;  // the installation tile (own production)
    bool stageSelector = false; // else a chip with the stage's label
    bool edit = false;          // "Edytuj"
    bool qrCode = false;        // "Kod QR"
    QList<OrderCardControl> iconButtons;
    bool menuButton = false; // "Więcej"
    QList<OrderCardControl> menu;
    // "Uzupełnij m²" and "Uzupełnij wycenę" in the information column.
    QList<OrderCardAction> completion;
};

// The full form of the card (the compact one offers only "Otwórz zlecenia"). `customerHasPhone`: the order's
// customer, a walk-in one included, has a phone number.
OrderCardActionLayout orderCardActionLayout(const Order& order, const OrderCardRights& rights, bool showActions,
                                            bool wide, bool customerHasPhone);

// The button's label, tooltip or menu entry; the SMS action names why it cannot be used when it is disabled.
QString orderCardActionText(OrderCardAction action, bool enabled = true);
// A stable name for the control's objectName: "order-action-<key>".
QString orderCardActionKey(OrderCardAction action);

} // namespace tinctoria
