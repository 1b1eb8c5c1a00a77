#pragma once

#include "base/Instant.h"
#include "base/Json.h"
#include "base/JsonText.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

namespace tinctoria {

// One record of the production centre: a station or line, batch, recipe, quality check, shift report, downtime,
// maintenance task or batch cost. Its content is an untyped map whose keys depend on the kind.
//
// Immutable: a change makes a new record. The data map is shared between copies and never changed, so copying a
// record (into a list, a snapshot for the data file, a worker thread) costs no copy of the map.
class ProductionRecord {
public:
    // `data` must be a map; anything else throws FormatError.
    ProductionRecord(QString id, QString kind, Json data, qint64 revision, qint64 generation);

    const QString& id() const noexcept { return m_id; }
    const QString& kind() const noexcept { return m_kind; }
    const Json& data() const noexcept { return *m_data; }
    // The backend's revision as last confirmed; 0 for a record the backend never confirmed.
    qint64 revision() const noexcept { return m_revision; }
    // Local saves so far: every save stores the previous generation plus one.
    qint64 generation() const noexcept { return m_generation; }

    // The same record with the backend's new revision; data, kind and generation unchanged.
    ProductionRecord withRevision(qint64 revision) const;

    // Typed reads of one data field; an absent key and null read alike (see the free functions below).
    double number(std::string_view key) const;
    QString text(std::string_view key) const;
    std::optional<Instant> date(std::string_view key) const;

    // Reads the local form and the backend row alike: "id" and "kind" texts, "data" a map, "revision" and
    // "generation" numbers (a fraction cut off towards zero) or absent or null (0). Other keys of a row are
    // ignored. Throws FormatError.
    static ProductionRecord fromJson(const Json& map);
    // {"id", "kind", "data", "revision", "generation"}.
    Json toJson() const;
    // The same object's text, written without copying the data map.
    void writeJson(json::JsonText& out) const;

    bool operator==(const ProductionRecord& other) const;

private:
    QString m_id;
    QString m_kind;
    std::shared_ptr<const Json> m_data;
    qint64 m_revision = 0;
    qint64 m_generation = 0;
};

// Reads of one field of a record's data map, for records and for data not yet stored as a record.
// The value as a real when it is a number (integer or decimal); 0 when absent, null or of another type.
double productionNumber(const Json& data, std::string_view key);
// Texts as they are, integers as digits, decimals with a point and at least one decimal digit (12.0 stays
// "12.0"), booleans as true or false; empty when absent or null.
QString productionText(const Json& data, std::string_view key);
// The field's text form read as an ISO 8601 date or date-time; a date without zone is local midnight. None when
// the text is empty or does not parse.
std::optional<Instant> productionDate(const Json& data, std::string_view key);
// The local calendar day of productionDate(), read straight from the text for the local form the record form writes
// ("yyyy-MM-dd", then optionally "THH:mm", ":ss" and a fraction, without a zone): the plan tabs ask it of thousands
// of batches at a time, and the general ISO reading costs microseconds each. Any other text goes the general way.
std::optional<QDate> productionLocalDay(const Json& data, std::string_view key);
// Whether the field holds exactly this text (no conversion of other types), without making a QString.
bool productionHasText(const Json& data, std::string_view key, std::string_view text);

// "dd.MM.yyyy" of the moment's local calendar day; "—" when there is none.
QString formatProductionDate(const std::optional<Instant>& moment);

} // namespace tinctoria
