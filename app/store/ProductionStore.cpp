#include "store/ProductionStore.h"

#include "store/SubStoreBlockReader.h"

#include <algorithm>

namespace tinctoria {

ProductionStore::ProductionStore(Context context, QObject* parent)
    : StoreBase(parent)
    , m_context(std::move(context))
    , m_flight(nullptr)
{
}

void ProductionStore::clearAfterSignOut()
{
    m_company.reset();
    m_user.reset();
    m_records.clear();
    m_pending.clear();
    m_flight = nullptr;
    m_readable = false;
    m_editable = false;
    notify();
}

QStringList ProductionStore::restoreFromJson(const Json& block)
{
    json::requireMap(block, "productionWorkspace");
    SubStoreBlockReader reader(block);

    m_company = reader.optionalText("company");
    m_user = reader.optionalText("user");
    m_records.clear();
    reader.eachElement("records", [this](const Json& element) {
        const QString id = json::requireString(json::requireMap(element, "record"), "id");
        const auto same = std::find_if(m_records.begin(), m_records.end(), [&id](const Json& known) {
            return json::qstr(known["id"].get<std::string>()) == id;
        });
        if (same != m_records.end())
            *same = element;
        else
            m_records.append(element);
    });
    m_pending.clear();
    reader.eachElement("pending", [this](const Json& element) {
        if (!element.is_string())
            throw FormatError(QStringLiteral("oczekiwano tekstu"));
        const QString id = json::qstr(element.get<std::string>());
        if (!m_pending.contains(id))
            m_pending.append(id);
    });
    m_flight = reader.optionalObject("flight");
    m_readable = reader.flag("readable");
    m_editable = reader.flag("editable");
    notify();
    return reader.problems();
}

Json ProductionStore::toJson() const
{
    Json block = Json::object();
    block["company"] = json::value(m_company);
    block["user"] = json::value(m_user);
    Json records = Json::array();
    for (const Json& record : m_records)
        records.push_back(record);
    block["records"] = std::move(records);
    block["pending"] = json::value(m_pending);
    block["flight"] = m_flight;
    block["readable"] = m_readable;
    block["editable"] = m_editable;
    return block;
}

QCoro::Task<void> ProductionStore::sync()
{
    // The production records are synchronised by their own subsystem; until then the store keeps what it has.
    co_return;
}

bool ProductionStore::canRead() const { return (m_context.isOwner && m_context.isOwner()) || m_readable; }
} // namespace tinctoria
