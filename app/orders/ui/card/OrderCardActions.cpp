/*
 * Turns one action value from a card's control into signals carrying the order's id. The general
 * signal goes out first and the action's own follows, so a listener connected to both hears of one
 * click twice. Nothing is stored or checked here: the id is passed on as given.
 */
#include "orders/ui/card/OrderCardActions.h"

namespace tinctoria {

void OrderCardActions::trigger(OrderCardAction action, const QString& orderId)
{
    // Directly connected slots finish before the switch starts, so they must leave this object and
    // the string behind `orderId` alive. Editing order "A1" gives triggered(edit, "A1"), then
    // editRequested("A1").
    Q_EMIT triggered(action, orderId);
    // There is no default case: an action added to the enum without a case here would reach
    // listeners of triggered() alone.
    switch (action) {
    case OrderCardAction::edit:
        Q_EMIT editRequested(orderId);
        return;
    case OrderCardAction::completeArea:
        Q_EMIT completeAreaRequested(orderId);
        return;
    case OrderCardAction::completeQuote:
        Q_EMIT completeQuoteRequested(orderId);
        return;
    case OrderCardAction::addElement:
        Q_EMIT addElementRequested(orderId);
        return;
    case OrderCardAction::settlement:
        Q_EMIT settlementRequested(orderId);
        return;
    case OrderCardAction::gallery:
        Q_EMIT galleryRequested(orderId);
        return;
    case OrderCardAction::sms:
        return;
    case OrderCardAction::payment:
        Q_EMIT paymentRequested(orderId);
        return;
    case OrderCardAction::quality:
        Q_EMIT qualityIssueRequested(orderId);
        return;
    case OrderCardAction::measurements:
        Q_EMIT measurementsRequested(orderId);
        return;
    case OrderCardAction::acceptanceProtocol:
        Q_EMIT acceptanceProtocolRequested(orderId);
        return;
    case OrderCardAction::releaseProtocol:
        Q_EMIT releaseProtocolRequested(orderId);
        return;
    case OrderCardAction::qrCode:
        Q_EMIT qrCodeRequested(orderId);
        return;
    case OrderCardAction::assign:
        Q_EMIT assignRequested(orderId);
        return;
    case OrderCardAction::deleteOrder:
        Q_EMIT deleteRequested(orderId);
        return;
    case OrderCardAction::installation:
        Q_EMIT installationRequested(orderId);
        return;
    case OrderCardAction::open:
        Q_EMIT openRequested(orderId);
        return;
    }
}

} // namespace tinctoria
