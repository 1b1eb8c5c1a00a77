#pragma once
// The actions of an order card that the card's buttons start. Each takes the card (the screen context: dialogs open
// over its window, notices appear at its bottom and are skipped once it is hidden or gone), the store and the
// order's id; the order is looked up in the store when the action starts.

#include "records/NamedEnums.h"

#include <QCoroTask>
#include <QString>

class QWidget;

namespace tinctoria {

class AppStore;
class ConfirmDialog;

// The stage selector: the change on the store's status chain, its message as a notice, then the notice after
// painting, or the payment after collection (an order that is not internal production, for a member who may see
// prices). Picking the stage the order already has does nothing.
QCoro::Task<void> changeOrderStage(QWidget* context, AppStore& store, QString orderId, OrderStatus target);

// The question before a deletion: "Anuluj" rejects, the filled "Usuń" (object name "confirm") accepts.
ConfirmDialog* makeOrderDeleteConfirmation(QWidget* parent, const QString& orderNumber);

// "Usuń zlecenie": the confirmation, the deletion and its notice.
QCoro::Task<void> confirmDeleteOrder(QWidget* context, AppStore& store, QString orderId);

enum class OrderEditClosing { cancelled, saved, editItems };
// "Edytuj" and "Uzupełnij wycenę": the edit dialog over the whole window, until it closes. `editItems` tells the
// caller to open the order's details for its elements.
QCoro::Task<OrderEditClosing> showOrderEditDialog(QWidget* context, AppStore& store, QString orderId);

// "Płatność": the owner's order with an issued invoice goes to its invoices (a failed check is a notice); otherwise
// the payment dialog, until it closes.
QCoro::Task<void> openOrderPayment(QWidget* context, AppStore& store, QString orderId);

// "Rozliczenie zlecenia": the settlement dialog, until it closes.
QCoro::Task<void> openOrderSettlement(QWidget* context, AppStore& store, QString orderId);

} // namespace tinctoria
