#pragma once
// The record form of the production centre without its widgets: which fields a record of a kind shows, the text
// each starts with, and how the typed texts become the data the record rules check.

#include "base/Instant.h"
#include "base/Json.h"
#include "records/Order.h"
#include "records/ProductionFields.h"
#include "records/ProductionRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <string>
#include <string_view>

namespace tinctoria {

class ProductionStore;

// How a field is edited, by its key whatever the kind.
enum class RecordFieldInput { text, longText, number, dateTime, choice, measurements };

RecordFieldInput recordFieldInput(std::string_view key);
// "photoPath" and "recipeSnapshot": kept in the data, never shown.
bool isHiddenRecordKey(std::string_view key);
// The key's label in the field catalogue (labels belong to keys, not kinds); the key itself when none has one.
QString recordFieldLabel(const QString& kind, std::string_view key);
// The text a stored value is edited as: measurements joined by "; ", a text as it is, none as "", a number in its
// plain form (480, 2.5).
QString recordFieldText(std::string_view key, const Json& value);

struct RecordFormField {
    std::string key;
    QString label;
    RecordFieldInput input;
};

inline const QString recordFormSaveFailedText = QStringLiteral("Nie udało się zapisać. Sprawdź pola.");
inline const QString recordFormSavedText =
    QStringLiteral("Zapisano lokalnie. Synchronizacja potwierdzi zapis w bazie.");

class RecordFormDraft {
public:
    // The record's data, or the new values of its kind, with `prefill` laid over it (a key already present keeps
    // its place, a new one is appended).
    static RecordFormDraft open(const QString& kind, const std::optional<ProductionRecord>& record, const Json& prefill,
                                const NewProductionRecordInputs& inputs);
    // What a new record starts with: now, the member's name, and the first order, resource and batch the member
    // sees.
    static NewProductionRecordInputs newRecordInputs(const ProductionStore& store, const QList<Order>& orders,
                                                     const QString& memberName, const Instant& now);

    const QString& kind() const noexcept { return m_kind; }
    const std::optional<ProductionRecord>& record() const noexcept { return m_record; }
    bool isNew() const noexcept { return !m_record.has_value(); }
    // The id the record is stored under: the edited record's, or one chosen when the form opened, so that saving a
    // new record again after a failed write of the data file changes that record instead of adding a second one.
    const QString& recordId() const noexcept { return m_recordId; }
    const Json& data() const noexcept { return m_data; }
    const QList<RecordFormField>& fields() const noexcept { return m_fields; }
    // The starting text of each field, in field order.
    QStringList initialTexts() const;

    // A hidden value the form sets itself (the photo's path).
    void setHiddenValue(const char* key, Json value);

    // The data with each field's text converted. Throws FormatError "Nieprawidłowa wartość: " and the field's label
    // for a number or a measurement that does not read (an empty one too, except the optional limits).
    Json readTexts(const QStringList& texts) const;

private:
    QString m_kind;
    std::optional<ProductionRecord> m_record;
    QString m_recordId;
    Json m_data;
    QList<RecordFormField> m_fields;
};

// A typed number: "," read as ".", an integer when it looks like one, else a decimal; none when it does not read.
std::optional<Json> parseRecordNumber(const QString& text);

// A batch keeps the snapshot it has while its recipe stays; otherwise it takes the compact JSON of the chosen
// recipe's data, or the empty text without one.
Json withRecipeSnapshot(Json data, const std::optional<ProductionRecord>& edited, const ProductionStore& store);

// The message under the form after a failed save: a format or state error's own message; a failed write of the
// data file as the centre's actions put it (the record already waits on the device); else
// "Nie udało się zapisać. Sprawdź pola.".
QString recordFormErrorText(const std::exception_ptr& failure);

// The day the date picker opens on for a field's text (now when it does not read), moved into the picker's range,
// and the time the time picker then starts at.
struct RecordFormPickerStart {
    QDate day;
    QTime time;
};
inline const QDate recordFormFirstDay{2020, 1, 1};
inline const QDate recordFormLastDay{2100, 1, 1};
RecordFormPickerStart recordFormPickerStart(const QString& text, const Instant& now);
// The chosen day at the chosen hour and minute, as local ISO 8601 text without a zone ("2026-05-04T09:30:00.000").
QString recordFormDateText(const QDate& day, const QTime& time);

} // namespace tinctoria
