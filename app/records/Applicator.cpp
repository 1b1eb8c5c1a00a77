#include "records/Applicator.h"

#include <QStringList>

namespace tinctoria {

namespace {

// The backend splits the model over a manufacturer and a model column, each of any scalar type; they are joined,
// those present and not empty, with one space.
QString modelFromColumns(const Json& row)
{
    QStringList parts;
    for (const char* column : {"manufacturer", "model"}) {
        const auto it = row.find(column);
        if (it == row.end())
            continue;
        const QString text = json::textForm(*it);
        if (!text.isEmpty())
            parts.push_back(text);
    }
    return parts.join(QLatin1Char(' '));
}

// The backend row and the local map hold the same fields under different key styles; only the model differs.
Applicator readApplicator(const Json& map, bool row)
{
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    json::requireMap(map, "applicators");
    Applicator a;
    a.id = json::requireString(map, "id");
    a.name = json::requireString(map, "name");
    a.model = row ? modelFromColumns(map) : json::requireString(map, "model");
    a.notes = json::optString(map, "notes");
    a.serviceContactName = json::optString(map, key("service_contact_name", "serviceContactName"));
    a.serviceContactPhone = json::optString(map, key("service_contact_phone", "serviceContactPhone"));
    return a;
}

} // namespace

Applicator Applicator::fromRow(const Json& row) { return readApplicator(row, true); }

Applicator Applicator::fromJson(const Json& map) { return readApplicator(map, false); }

Json Applicator::toJson() const
{
    json::MapBuilder out(6);
    out.add("id", json::value(id));
    out.add("name", json::value(name));
    out.add("model", json::value(model));
    out.add("notes", json::value(notes));
    out.add("serviceContactName", json::value(serviceContactName));
    out.add("serviceContactPhone", json::value(serviceContactPhone));
    return out.take();
}

Json Applicator::toRow(const QString& companyId) const
{
    json::MapBuilder out(7);
    out.add("id", json::value(id));
    out.add("company_id", json::value(companyId));
    out.add("name", json::value(name));
    out.add("model", json::value(model));
    out.add("notes", json::value(notes));
    out.add("service_contact_name", json::value(serviceContactName));
    out.add("service_contact_phone", json::value(serviceContactPhone));
    return out.take();
}

} // namespace tinctoria
