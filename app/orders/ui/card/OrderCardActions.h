#pragma once

#include "orders/OrderCardActionLayout.h"
#include "records/NamedEnums.h"

#include <QObject>
#include <QString>

namespace tinctoria {

// What the order cards of one list ask for: each control of a card emits the signal of its action with the order's
// id, and whoever owns the list connects the dialogs that carry the actions out. One object serves every card of a
// list, so that a rebuilt card needs no new connections.
class OrderCardActions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Emits the action's own signal (and triggered()).
    void trigger(OrderCardAction action, const QString& orderId);

Q_SIGNALS:
    // Every action, the named ones below included. The card texts the customer itself ("sms" comes only here).
    void triggered(tinctoria::OrderCardAction action, const QString& orderId);

    void stageChangeRequested(const QString& orderId, tinctoria::OrderStatus target);
    void editRequested(const QString& orderId);
    void completeAreaRequested(const QString& orderId);
    void completeQuoteRequested(const QString& orderId);
    void addElementRequested(const QString& orderId);
    void settlementRequested(const QString& orderId);
    void galleryRequested(const QString& orderId);
    void paymentRequested(const QString& orderId);
    void qualityIssueRequested(const QString& orderId);
    void measurementsRequested(const QString& orderId);
    void acceptanceProtocolRequested(const QString& orderId);
    void releaseProtocolRequested(const QString& orderId);
    void qrCodeRequested(const QString& orderId);
    void assignRequested(const QString& orderId);
    void deleteRequested(const QString& orderId);
    void installationRequested(const QString& orderId);
    void openRequested(const QString& orderId);
    // A tap on the empty photo tile of a card whose member may edit orders.
    void addPhotoRequested(const QString& orderId);
};

} // namespace tinctoria
