#include "records/ProductionRecord.h"

#include <QDate>

namespace tinctoria {

namespace {

const Json* productionField(const Json& data, std::string_view key)
{
    if (!data.is_object())
        return nullptr;
    const auto it = data.find(key);
    return it == data.end() || it->is_null() ? nullptr : &*it;
}

} // namespace

ProductionRecord::ProductionRecord(QString id, QString kind, Json data, qint64 revision, qint64 generation)
    : m_id(std::move(id))
    , m_kind(std::move(kind))
    , m_revision(revision)
    , m_generation(generation)
{
    json::requireMap(data, "data");
    m_data = std::make_shared<const Json>(std::move(data));
}

ProductionRecord ProductionRecord::withRevision(qint64 revision) const
{
    ProductionRecord copy = *this;
    copy.m_revision = revision;
    return copy;
}

double ProductionRecord::number(std::string_view key) const { return productionNumber(*m_data, key); }

QString ProductionRecord::text(std::string_view key) const { return productionText(*m_data, key); }

std::optional<Instant> ProductionRecord::date(std::string_view key) const { return productionDate(*m_data, key); }

ProductionRecord ProductionRecord::fromJson(const Json& map)
{
    json::requireMap(map, "record");
    const auto data = map.find("data");
    if (data == map.end() || !data->is_object())
        throw FormatError(QStringLiteral("Pole data: oczekiwano obiektu"));
    return ProductionRecord(json::requireString(map, "id"), json::requireString(map, "kind"), *data,
                            json::optInt(map, "revision"), json::optInt(map, "generation"));
}

Json ProductionRecord::toJson() const
{
    json::MapBuilder out(5);
    out.add("id", json::value(m_id));
    out.add("kind", json::value(m_kind));
    out.add("data", *m_data);
    out.add("revision", m_revision);
    out.add("generation", m_generation);
    return out.take();
}

void ProductionRecord::writeJson(json::JsonText& out) const
{
    out.openMap();
    out.key("id");
    out.value(json::value(m_id));
    out.key("kind");
    out.value(json::value(m_kind));
    out.key("data");
    out.value(*m_data);
    out.key("revision");
    out.value(m_revision);
    out.key("generation");
    out.value(m_generation);
    out.closeMap();
}

bool ProductionRecord::operator==(const ProductionRecord& other) const
{
    return m_id == other.m_id && m_kind == other.m_kind && m_revision == other.m_revision
           && m_generation == other.m_generation && (m_data == other.m_data || *m_data == *other.m_data);
}

double productionNumber(const Json& data, std::string_view key)
{
    const Json* value = productionField(data, key);
    return value && value->is_number() ? value->get<double>() : 0.0;
}

QString productionText(const Json& data, std::string_view key)
{
    const Json* value = productionField(data, key);
    return value ? json::textForm(*value) : QString();
}

std::optional<Instant> productionDate(const Json& data, std::string_view key)
{
    const QString text = productionText(data, key);
    if (text.isEmpty())
        return std::nullopt;
    return Instant::parseIso(text);
}

bool productionHasText(const Json& data, std::string_view key, std::string_view text)
{
    const Json* value = productionField(data, key);
    return value && value->is_string() && value->get_ref<const std::string&>() == text;
}

QString formatProductionDate(const std::optional<Instant>& moment)
{
    if (!moment)
        return QStringLiteral("—");
    return moment->toLocal().toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace tinctoria
