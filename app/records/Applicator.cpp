#include "records/Applicator.h"

#include <QStringList>

namespace tinctoria {

Applicator Applicator::fromRow(const Json& row)
{
    json::requireMap(row, "applicators");
    Applicator a;
    a.id = json::requireString(row, "id");
    a.name = json::requireString(row, "name");
    QStringList parts;
    for (const char* column : {"manufacturer", "model"}) {
        const auto it = row.find(column);
        if (it == row.end())
            continue;
        const QString text = json::textForm(*it);
        if (!text.isEmpty())
            parts.push_back(text);
    }
    a.model = parts.join(QLatin1Char(' '));
    a.notes = json::optString(row, "notes");
    a.serviceContactName = json::optString(row, "service_contact_name");
    a.serviceContactPhone = json::optString(row, "service_contact_phone");
    return a;
}

Applicator Applicator::fromJson(const Json& map)
{
    json::requireMap(map, "applicators");
    Applicator a;
    a.id = json::requireString(map, "id");
    a.name = json::requireString(map, "name");
    a.model = json::requireString(map, "model");
    a.notes = json::optString(map, "notes");
    a.serviceContactName = json::optString(map, "serviceContactName");
    a.serviceContactPhone = json::optString(map, "serviceContactPhone");
    return a;
}

Json Applicator::toJson() const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["name"] = json::value(name);
    out["model"] = json::value(model);
    out["notes"] = json::value(notes);
    out["serviceContactName"] = json::value(serviceContactName);
    out["serviceContactPhone"] = json::value(serviceContactPhone);
    return out;
}

Json Applicator::toRow(const QString& companyId) const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["company_id"] = json::value(companyId);
    out["name"] = json::value(name);
    out["model"] = json::value(model);
    out["notes"] = json::value(notes);
    out["service_contact_name"] = json::value(serviceContactName);
    out["service_contact_phone"] = json::value(serviceContactPhone);
    return out;
}

} // namespace tinctoria
