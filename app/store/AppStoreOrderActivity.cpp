// The company-wide read of order history that the daily report counts from.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "store/OrderActivityQuery.h"

namespace tinctoria {

// The answer is an empty list when there is no session or company, and also when the reply is not
// a JSON array, so an empty result does not prove that nothing happened.
QCoro::Task<QList<OrderActivity>> AppStore::fetchOrderActivitySince(Instant moment)
{
    if (!hasSession() || !m_data.companyId)
        co_return QList<OrderActivity>{};
    RestQuery query = m_backend->from(QStringLiteral("order_activity_history"));
    query.select(QStringLiteral("order_id,event_type,actor_name,summary,details,created_at"))
        .eq(QStringLiteral("company_id"), *m_data.companyId);
    // The moment is turned to UTC before it becomes text. Rows past the limit are left out.
    queryCreatedFrom(query, moment.toUtc().toIso()).order(QStringLiteral("created_at")).limit(orderActivitySinceLimit);
    QCoro::Task<Json> read = query.execute();
    const Json rows = co_await std::move(read);
    QList<OrderActivity> activities;
    if (rows.is_array()) {
        for (const Json& row : rows)
            activities.append(OrderActivity::fromRow(row));
    }
    co_return activities;
}

} // namespace tinctoria
