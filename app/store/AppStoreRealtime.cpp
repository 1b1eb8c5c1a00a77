// The company's change channel: every row change of the watched tables starts a full refresh.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "backend/RealtimeChange.h"
#include "backend/RealtimeChannel.h"
#include "base/Errors.h"
#include "base/StartDetached.h"

#include <QLoggingCategory>

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcRealtime, "tinctoria.store.realtime")

} // namespace

// Orders, customers and powders are not watched: their changes arrive with the periodic refresh.
const QStringList AppStore::realtimeTables = {
    QStringLiteral("order_items"),
    QStringLiteral("applicators"),
    QStringLiteral("coating_runs"),
    QStringLiteral("order_templates"),
    QStringLiteral("order_assignments"),
    QStringLiteral("order_workspace"),
    QStringLiteral("order_release_settings"),
};

void AppStore::startRealtime()
{
    if (isDisposed() || m_realtimeChannel || !m_backend)
        return;
    if (!m_data.companyId)
        return;
    const QString company = *m_data.companyId;
    const QString filter = QStringLiteral("company_id=eq.") + company;
    RealtimeChannel* channel = m_backend->channel(QStringLiteral("powder-shop-") + company);
    for (const QString& table : realtimeTables) {
        RealtimeChannel::PostgresChangesFilter subscription;
        subscription.event = QStringLiteral("*");
        subscription.schema = QStringLiteral("public");
        subscription.table = table;
        subscription.filter = filter;
        channel->onPostgresChanges(subscription);
    }
    connect(channel, &RealtimeChannel::changeReceived, this, [this](const RealtimeChange& change) {
        startDetached(onRealtimeChange(change), this, [](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                qCWarning(lcRealtime).noquote() << "Refresh after a change failed:" << errorText(failure);
            } catch (...) {
                qCWarning(lcRealtime) << "Refresh after a change failed";
            }
        });
    });
    // The refresh does not wait for the join: connecting and rejoining are the client's concern.
    channel->subscribe();
    m_realtimeChannel = channel;
    m_realtimeCompanyId = company;
}

QCoro::Task<void> AppStore::onRealtimeChange(const RealtimeChange&)
{
    // A refresh that is still flushing reads everything afterwards, so the change will be in what it reads. One that
    // is already reading may have read the changed table before the change: it runs once more when it ends, however
    // many changes arrive meanwhile.
    if (m_refreshing && m_refreshReading && !isDisposed())
        m_realtimeFollowUp = true;
    return refreshAll();
}

void AppStore::leaveRealtimeChannel()
{
    if (m_realtimeChannel && m_backend)
        m_backend->removeChannel(m_realtimeChannel);
    m_realtimeChannel = nullptr;
    m_realtimeCompanyId.reset();
    // A follow-up asked for by the old company's channel is not needed by the new one.
    m_realtimeFollowUp = false;
}

} // namespace tinctoria
