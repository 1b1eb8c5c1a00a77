/*
 * Keeps a production record as an id, a kind, two counters and a shared JSON map that is never
 * changed, and reads single fields out of such maps. The field reads are free functions over a
 * plain map, and the record's own readers hand its map to them, so stored records and unsaved form
 * data follow the same rules. Records come in from JSON through fromJson(), which checks the shape
 * before the constructor takes the map. They go out through toJson() or writeJson(), whose keys
 * have to stay in step with fromJson().
 */
#include "records/ProductionRecord.h"

#include <QDate>

namespace tinctoria {

namespace {

// Gives null for data that is not an object as well as for an absent or null field, so callers
// need one test. The pointer leads into `data` and is good only while that map lives unchanged.
const Json* productionField(const Json& data, std::string_view key)
{
    if (!data.is_object())
        return nullptr;
    const auto it = data.find(key);
    return it == data.end() || it->is_null() ? nullptr : &*it;
}

// The number of `count` digits at `from`, or -1 when any of them is not a digit.
int productionDigits(const std::string& text, std::size_t from, std::size_t count)
{
    // The caller has to make sure the text is long enough. At most nine digits may be asked for,
    // since 999999999 fits an int and ten nines do not.
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The day of a local text in the record form's shape; none for any other text, which the general reading takes.
std::optional<QDate> localDayOfPlainText(const std::string& text)
{
    const std::size_t size = text.size();
    if (size < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int year = productionDigits(text, 0, 4);
    const int month = productionDigits(text, 5, 2);
    const int dayOfMonth = productionDigits(text, 8, 2);
    const QDate day(year, month, dayOfMonth);
    // QDate accepts negative years, so the -1 of an unreadable year needs its own test. isValid()
    // turns away days such as 2023-02-30.
    if (year < 0 || month < 0 || dayOfMonth < 0 || !day.isValid())
        return std::nullopt;
    if (size == 10)
        return day;
    if (size < 16 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':')
        return std::nullopt;
    const int hour = productionDigits(text, 11, 2);
    const int minute = productionDigits(text, 14, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    if (size == 16)
        return day;
    if (size < 19 || text[16] != ':')
        return std::nullopt;
    const int second = productionDigits(text, 17, 2);
    if (second < 0 || second > 59)
        return std::nullopt;
    if (size == 19)
        return day;
    // The fraction runs from position 20 to the end, so sizes 21 to 29 mean one to nine digits. A
    // text with a zone ends without a day here or at a length test above, because its local day
    // may differ from the one written.
    if (size < 21 || size > 29 || (text[19] != '.' && text[19] != ',') || productionDigits(text, 20, size - 20) < 0)
        return std::nullopt;
    return day;
}

} // namespace

ProductionRecord::ProductionRecord(QString id, QString kind, Json data, qint64 revision, qint64 generation)
    : m_id(std::move(id))
    , m_kind(std::move(kind))
    , m_revision(revision)
    , m_generation(generation)
{
    // Checked before the map is moved into shared storage, so the readers can dereference m_data
    // without a test.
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
    // Tested here although the constructor checks the map again, because the iterator is
    // dereferenced below and must not be the end.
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
    // Copies of one record share their map, so the pointer test spares them the deep comparison.
    // The counters count too: a withRevision() copy with another revision is not equal.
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

std::optional<QDate> productionLocalDay(const Json& data, std::string_view key)
{
    const Json* value = productionField(data, key);
    if (value && value->is_string()) {
        // A refused text is not yet an error, it goes on to the general reading. With a device one
        // hour ahead of UTC, "2024-03-05T23:30Z" is refused here and comes out below as 6 March,
        // its local day.
        if (const std::optional<QDate> day = localDayOfPlainText(value->get_ref<const std::string&>()))
            return day;
    }
    const std::optional<Instant> moment = productionDate(data, key);
    return moment ? std::optional<QDate>(moment->toLocal().toDateTime().date()) : std::nullopt;
}

bool productionHasText(const Json& data, std::string_view key, std::string_view text)
{
    const Json* value = productionField(data, key);
    // An absent or null field does not match even an empty `text`, unlike productionText(), which
    // reads it as empty.
    return value && value->is_string() && value->get_ref<const std::string&>() == text;
}

QString formatProductionDate(const std::optional<Instant>& moment)
{
    if (!moment)
        return QStringLiteral("—");
    return moment->toLocal().toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace tinctoria
