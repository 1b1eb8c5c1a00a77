/*
 * Reads an order's activity from the backend page by page and turns each event into an icon, a
 * title and a subtitle. The fetch is a coroutine that gathers all pages into one list before it
 * returns. The display functions work on one activity at a time and share small helpers, so absent
 * or blank fields get fixed Polish texts.
 */
#include "orders/OrderHistory.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Errors.h"
#include "base/Instant.h"
#include "store/AppStore.h"

#include <QPointer>

namespace tinctoria {

namespace {

// Blank text counts as absent, so callers need one value_or for both cases. Text that passes is
// returned untrimmed.
std::optional<QString> nonBlank(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QString timeText(const std::optional<QString>& createdAt)
{
    if (!createdAt)
        return QStringLiteral("brak daty");
    const std::optional<Instant> moment = Instant::parseIso(*createdAt);
    if (!moment)
        return QStringLiteral("brak daty");
    return moment->toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
}

} // namespace

QCoro::Task<QList<OrderActivity>> fetchOrderHistory(AppStore& store, QString orderId, int pageSize)
{
    QList<OrderActivity> history;
    if (!store.hasSession() || !store.data().companyId)
        co_return history;
    // Copied before the first suspension, so every page is filtered by the same company even if
    // the selection changes meanwhile.
    const QString companyId = *store.data().companyId;
    QPointer<AppStore> self = &store;
    // With 500 per page, 1200 events take three requests (500, 500, 200). Exactly 1000 also take
    // three, the last one empty. A pageSize of 0 would never end the loop.
    for (int offset = 0;; offset += pageSize) {
        RestQuery query = store.backend().from(QStringLiteral("order_activity_history"));
        // The id only keeps events of the same moment in one order from page to page.
        query.select(QStringLiteral("event_type,actor_name,summary,details,created_at"))
            .eq(QStringLiteral("company_id"), companyId)
            .eq(QStringLiteral("order_id"), orderId)
            .order(QStringLiteral("created_at"))
            .order(QStringLiteral("id"))
            .limit(pageSize)
            .offset(offset);
        QCoro::Task<Json> read = query.execute();
        const Json rows = co_await std::move(read);
        // The store can be destroyed while the request is suspended. This check must come before
        // the next pass, which uses the store reference again.
        if (!self)
            throw StateError(AppStore::storeClosedText);
        qsizetype count = 0;
        if (rows.is_array()) {
            for (const Json& row : rows)
                history.append(OrderActivity::fromRow(row));
            count = static_cast<qsizetype>(rows.size());
        }
        if (count < pageSize)
            break;
    }
    co_return history;
}

OrderHistoryIcon orderHistoryIcon(const std::optional<QString>& eventType)
{
    // An empty optional equals no string, so a missing type falls through to the note icon, as an
    // unknown one does.
    if (eventType == QStringLiteral("accepted"))
        return OrderHistoryIcon::accepted;
    if (eventType == QStringLiteral("status_changed"))
        return OrderHistoryIcon::statusChanged;
    if (eventType == QStringLiteral("payment_changed"))
        return OrderHistoryIcon::paymentChanged;
    return OrderHistoryIcon::note;
}

QString orderHistoryTitle(const OrderActivity& activity)
{
    return nonBlank(activity.summary).value_or(QStringLiteral("Zmieniono zlecenie"));
}

QString orderHistorySubtitle(const OrderActivity& activity)
{
    const QString actor = nonBlank(activity.actorName).value_or(QStringLiteral("System Tinctoria"));
    return actor + QStringLiteral(" • ") + timeText(activity.createdAt);
}

} // namespace tinctoria
