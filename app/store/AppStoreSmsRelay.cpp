// Texts to customers leave from the workshop's phone: the desktop only writes the message where the phone picks it
// up.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Errors.h"

namespace tinctoria {

QCoro::Task<void> AppStore::relaySmsToPhone(QString customerId, QString message, QString orderId, QString phone)
{
    const std::optional<QString> companyId = m_data.companyId;
    if (!companyId || companyId->isEmpty() || !hasSession())
        throw StateError(QStringLiteral("Połącz się z internetem, aby przekazać SMS na telefon."));
    Json row = Json::object();
    row["company_id"] = json::utf8(*companyId);
    row["order_id"] = json::utf8(orderId);
    row["customer_id"] = customerId.isEmpty() ? Json() : Json(json::utf8(customerId));
    row["phone"] = json::utf8(phone.trimmed());
    row["message"] = json::utf8(message.trimmed());
    QCoro::Task<Json> insert = m_backend->from(QStringLiteral("outbound_sms_drafts")).insert(std::move(row)).execute();
    co_await std::move(insert);
}

} // namespace tinctoria
