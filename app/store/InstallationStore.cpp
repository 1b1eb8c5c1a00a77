#include "store/InstallationStore.h"

#include "store/SubStoreBlockReader.h"

#include <algorithm>

namespace tinctoria {

InstallationStore::InstallationStore(Context context, QObject* parent)
    : StoreBase(parent)
    , m_context(std::move(context))
{
}

void InstallationStore::clearAfterSignOut()
{
    m_company.reset();
    m_principal.reset();
    m_records.clear();
    m_outbox.clear();
    notify();
}

QStringList InstallationStore::restoreFromJson(const Json& block)
{
    json::requireMap(block, "installationsWorkspace");
    SubStoreBlockReader reader(block);

    m_company = reader.optionalText("company");
    m_principal = reader.optionalText("principal");
    m_records.clear();
    reader.eachElement("records", [this](const Json& element) {
        const QString orderId = json::requireString(json::requireMap(element, "record"), "orderId");
        const auto same = std::find_if(m_records.begin(), m_records.end(), [&orderId](const Json& known) {
            return json::qstr(known["orderId"].get<std::string>()) == orderId;
        });
        if (same != m_records.end())
            *same = element;
        else
            m_records.append(element);
    });
    m_outbox.clear();
    reader.eachElement("outbox", [this](const Json& element) { m_outbox.append(json::requireMap(element, "outbox")); });
    notify();
    return reader.problems();
}

Json InstallationStore::toJson() const
{
    Json block = Json::object();
    block["company"] = json::value(m_company);
    block["principal"] = json::value(m_principal);
    Json records = Json::array();
    for (const Json& record : m_records)
        records.push_back(record);
    block["records"] = std::move(records);
    Json outbox = Json::array();
    for (const Json& change : m_outbox)
        outbox.push_back(change);
    block["outbox"] = std::move(outbox);
    return block;
}

QCoro::Task<void> InstallationStore::runSerialized(std::function<QCoro::Task<void>()> action)
{
    QCoro::Task<void> turn = m_chain.run(std::move(action));
    co_await std::move(turn);
}

QCoro::Task<void> InstallationStore::syncExclusive()
{
    // Built outside the co_await: GCC 12 destroys a lambda written inside one twice.
    std::function<QCoro::Task<void>()> action = [this]() { return sync(); };
    QCoro::Task<void> turn = runSerialized(std::move(action));
    co_await std::move(turn);
}

QCoro::Task<void> InstallationStore::sync()
{
    // The appointments are synchronised by their own subsystem; until then the store keeps what it has.
    co_return;
}
} // namespace tinctoria
