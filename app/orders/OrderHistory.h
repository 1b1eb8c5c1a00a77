#pragma once
// An order's activity history: the read from the backend and how each event is shown.

#include "records/OrderActivity.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

class AppStore;

// Rows asked for per request. The hosted backend answers at most a fixed number of rows per request, so the
// history is read page after page until a page comes back short.
inline constexpr int orderHistoryPageSize = 500;

// Every event of the order, newest first; empty at once without a session or a selected company. Fails when a
// read fails (or the store closes while reading).
QCoro::Task<QList<OrderActivity>> fetchOrderHistory(AppStore& store, QString orderId,
                                                    int pageSize = orderHistoryPageSize);

enum class OrderHistoryIcon { accepted, statusChanged, paymentChanged, note };

OrderHistoryIcon orderHistoryIcon(const std::optional<QString>& eventType);
// The summary, or "Zmieniono zlecenie".
QString orderHistoryTitle(const OrderActivity& activity);
// "<actor> • <dd.MM.yyyy, HH:mm>" in local time; "System Tinctoria" without an actor, "brak daty" without a
// readable time.
QString orderHistorySubtitle(const OrderActivity& activity);

} // namespace tinctoria
