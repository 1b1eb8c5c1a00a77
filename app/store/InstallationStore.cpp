#include "store/InstallationStore.h"

#include <algorithm>

namespace tinctoria {

namespace {

std::optional<QString> optionalText(const Json& block, const char* key)
{
    const auto it = block.find(key);
    if (it == block.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw FormatError(QStringLiteral("installationsWorkspace.%1: oczekiwano tekstu").arg(QLatin1String(key)));
    return json::qstr(it->get<std::string>());
}

QList<Json> objectList(const Json& block, const char* key)
{
    QList<Json> list;
    const auto it = block.find(key);
    if (it == block.end() || it->is_null())
        return list;
    if (!it->is_array())
        throw FormatError(QStringLiteral("installationsWorkspace.%1: oczekiwano listy").arg(QLatin1String(key)));
    for (const Json& element : *it)
        list.append(json::requireMap(element, key));
    return list;
}

} // namespace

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

void InstallationStore::restoreFromJson(const Json& block)
{
    json::requireMap(block, "installationsWorkspace");
    const std::optional<QString> company = optionalText(block, "company");
    const std::optional<QString> principal = optionalText(block, "principal");
    QList<Json> records;
    for (const Json& record : objectList(block, "records")) {
        const QString orderId = json::requireString(record, "orderId");
        const auto same = std::find_if(records.begin(), records.end(), [&](const Json& known) {
            return json::qstr(known["orderId"].get<std::string>()) == orderId;
        });
        if (same != records.end())
            *same = record;
        else
            records.append(record);
    }
    QList<Json> outbox = objectList(block, "outbox");

    m_company = company;
    m_principal = principal;
    m_records = std::move(records);
    m_outbox = std::move(outbox);
    notify();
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
    co_await m_chain.run(std::move(action));
}

QCoro::Task<void> InstallationStore::syncExclusive()
{
    co_await runSerialized([this]() { return sync(); });
}

QCoro::Task<void> InstallationStore::sync()
{
    // The appointments are synchronised by their own subsystem; until then the store keeps what it has.
    co_return;
}



} // namespace tinctoria
