#pragma once
// Storing the purchase orders of a prepared message before it leaves the program, so that copying the message and
// then opening the mail program, or preparing it again, never stores a position twice.

#include "records/PowderPurchaseOrder.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class AppStore;

// Stores one purchase order; none on success, else the Polish message.
using PurchaseOrderSave = std::function<QCoro::Task<std::optional<QString>>(PowderPurchaseOrder)>;
// The step a message dialog runs before it hands the message on: none when every position is stored.
using BeforeSendStep = std::function<QCoro::Task<std::optional<QString>>()>;

inline const QString accessChangedText = QStringLiteral("Dostęp do lakierni uległ zmianie.");

// The store's own save, as an action.
PurchaseOrderSave storePurchaseOrderSave(AppStore& store);

// Saves the orders in turn, skipping those whose id is in `savedIds` and adding each stored id to it; stops at the
// first error and returns it (what was stored stays stored). With `accessValid`, a run refuses with
// accessChangedText when access fails before it starts or after any save.
QCoro::Task<std::optional<QString>> saveOrdersOnce(QList<PowderPurchaseOrder> orders,
                                                   std::shared_ptr<QSet<QString>> savedIds, PurchaseOrderSave save,
                                                   std::function<bool()> accessValid = {});

// The step of one sent order: its own set of stored ids, so repeated runs store nothing twice.
BeforeSendStep savePurchaseOrders(QList<PowderPurchaseOrder> orders, PurchaseOrderSave save);

} // namespace tinctoria
