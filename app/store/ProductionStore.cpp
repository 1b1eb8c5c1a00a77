#include "store/ProductionStore.h"

namespace tinctoria {

namespace {

std::optional<QString> optionalText(const Json& block, const char* key)
{
    const auto it = block.find(key);
    if (it == block.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw FormatError(QStringLiteral("productionWorkspace.%1: oczekiwano tekstu").arg(QLatin1String(key)));
    return json::qstr(it->get<std::string>());
}

bool flag(const Json& block, const char* key)
{
    const auto it = block.find(key);
    if (it == block.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        throw FormatError(QStringLiteral("productionWorkspace.%1: oczekiwano wartości logicznej")
                              .arg(QLatin1String(key)));
    return it->get<bool>();
}

} // namespace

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

void ProductionStore::restoreFromJson(const Json& block)
{
    json::requireMap(block, "productionWorkspace");
    // Everything is read into locals first so a bad value leaves the store untouched.
    const std::optional<QString> company = optionalText(block, "company");
    const std::optional<QString> user = optionalText(block, "user");

    QList<Json> records;
    if (const auto it = block.find("records"); it != block.end() && !it->is_null()) {
        if (!it->is_array())
            throw FormatError(QStringLiteral("productionWorkspace.records: oczekiwano listy"));
        for (const Json& record : *it) {
            const QString id = json::requireString(json::requireMap(record, "productionWorkspace.records"), "id");
            const auto same = std::find_if(records.begin(), records.end(), [&](const Json& known) {
                return json::qstr(known["id"].get<std::string>()) == id;
            });
            if (same != records.end())
                *same = record;
            else
                records.append(record);
        }
    }
    QStringList pending;
    if (const auto it = block.find("pending"); it != block.end() && !it->is_null()) {
        if (!it->is_array())
            throw FormatError(QStringLiteral("productionWorkspace.pending: oczekiwano listy"));
        for (const Json& id : *it) {
            if (!id.is_string())
                throw FormatError(QStringLiteral("productionWorkspace.pending: oczekiwano tekstu"));
            const QString text = json::qstr(id.get<std::string>());
            if (!pending.contains(text))
                pending.append(text);
        }
    }
    Json flight = nullptr;
    if (const auto it = block.find("flight"); it != block.end() && !it->is_null()) {
        if (!it->is_object())
            throw FormatError(QStringLiteral("productionWorkspace.flight: oczekiwano obiektu"));
        flight = *it;
    }
    const bool readable = flag(block, "readable");
    const bool editable = flag(block, "editable");

    m_company = company;
    m_user = user;
    m_records = std::move(records);
    m_pending = std::move(pending);
    m_flight = std::move(flight);
    m_readable = readable;
    m_editable = editable;
    notify();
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

bool ProductionStore::canRead() const
{
    return (m_context.isOwner && m_context.isOwner()) || m_readable;
}



} // namespace tinctoria
