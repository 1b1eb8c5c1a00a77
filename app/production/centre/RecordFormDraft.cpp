/*
 * Carries a record through its form: open() builds the data and the field list, initialTexts()
 * gives the starting texts, and readTexts() turns the edited texts back into data. Field order
 * links these steps, since texts are matched to fields by index alone. Values without a field stay
 * in the draft's data and travel along unchanged. The free functions around the class parse
 * numbers, fill the recipe snapshot, word a failed save and serve the date picker.
 */
#include "production/centre/RecordFormDraft.h"

#include "base/Errors.h"
#include "base/Ids.h"
#include "production/centre/ProductionCenterState.h"
#include "store/ProductionStore.h"
#include "sync/FileError.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tinctoria {

namespace {

bool oneOf(std::string_view key, std::initializer_list<std::string_view> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool isOptionalLimit(std::string_view key) { return key == "targetMin" || key == "targetMax"; }

[[noreturn]] void refuseField(const RecordFormField& field)
{
    throw FormatError(QStringLiteral("Nieprawidłowa wartość: ") + field.label);
}

} // namespace

RecordFieldInput recordFieldInput(std::string_view key)
{
    if (oneOf(key, {"capacityMinutes", "currentHours", "serviceEveryHours", "lastServiceHours", "quantity", "areaM2",
                    "plannedMinutes", "plannedPowderKg", "actualPowderKg", "actualMinutes", "goodQty", "reworkQty",
                    "scrapQty", "releasedQty", "targetMin", "targetMax", "dueHours", "plannedCost", "actualCost"}))
        return RecordFieldInput::number;
    if (oneOf(key, {"plannedStart", "checkedAt", "start", "end", "day", "approvedAt", "dueAt", "completedAt"}))
        return RecordFieldInput::dateTime;
    if (oneOf(key, {"orderId", "resourceId", "batchId", "recipeId", "status", "outcome", "type"}))
        return RecordFieldInput::choice;
    if (oneOf(key, {"notes", "instructions", "issues", "nextShift"}))
        return RecordFieldInput::longText;
    if (key == "measurements")
        return RecordFieldInput::measurements;
    // An unlisted key is still editable, as plain text; a new numeric key must be listed above or
    // its value will be saved as a text.
    return RecordFieldInput::text;
}

bool isHiddenRecordKey(std::string_view key) { return key == "photoPath" || key == "recipeSnapshot"; }

QString recordFieldLabel(const QString& kind, std::string_view key)
{
    const auto labelIn = [key](const QString& someKind) -> QString {
        for (const ProductionField& field : productionFields(someKind)) {
            if (key == field.key)
                return field.label;
        }
        return {};
    };
    QString label = labelIn(kind);
    // The kind's own label comes first; the other kinds are searched in their order only while
    // none is found, so a key foreign to this kind still gets a readable label.
    for (const QString& other : productionKinds()) {
        if (!label.isEmpty())
            break;
        label = labelIn(other);
    }
    return label.isEmpty() ? QString::fromUtf8(key.data(), qsizetype(key.size())) : label;
}

QString recordFieldText(std::string_view key, const Json& value)
{
    if (key == "measurements" && value.is_array()) {
        QStringList parts;
        for (const Json& element : value)
            parts.append(json::textForm(element));
        return parts.join(QStringLiteral("; "));
    }
    return json::textForm(value);
}

RecordFormDraft RecordFormDraft::open(const QString& kind, const std::optional<ProductionRecord>& record,
                                      const Json& prefill, const NewProductionRecordInputs& inputs)
{
    RecordFormDraft draft;
    draft.m_kind = kind;
    draft.m_record = record;
    // Chosen once here, so each save from this draft goes to the same id.
    draft.m_recordId = record ? record->id() : generateUuid();
    draft.m_data = record ? record->data() : newProductionRecordData(kind, inputs);
    // The prefill and the field loop below work by key, so anything but an object is replaced by
    // an empty one.
    if (!draft.m_data.is_object())
        draft.m_data = Json::object();
    if (prefill.is_object()) {
        // The prefill also overrides the stored values of an edited record. It has to come before
        // the field loop, or the keys it adds would get no field.
        for (auto it = prefill.begin(); it != prefill.end(); ++it)
            draft.m_data[it.key()] = it.value();
    }
    for (auto it = draft.m_data.begin(); it != draft.m_data.end(); ++it) {
        if (isHiddenRecordKey(it.key()))
            continue;
        draft.m_fields.append({it.key(), recordFieldLabel(kind, it.key()), recordFieldInput(it.key())});
    }
    return draft;
}

NewProductionRecordInputs RecordFormDraft::newRecordInputs(const ProductionStore& store, const QList<Order>& orders,
                                                           const QString& memberName, const Instant& now)
{
    // An id whose list is empty keeps the default of the inputs.
    NewProductionRecordInputs inputs;
    inputs.now = now.toLocal();
    inputs.memberName = memberName;
    if (!orders.isEmpty())
        inputs.firstOrderId = orders.first().id;
    const QList<ProductionRecord> resources = store.recordsOfKind(QStringLiteral("resource"));
    if (!resources.isEmpty())
        inputs.firstResourceId = resources.first().id();
    const QList<ProductionRecord> batches = store.recordsOfKind(QStringLiteral("batch"));
    if (!batches.isEmpty())
        inputs.firstBatchId = batches.first().id();
    return inputs;
}

QStringList RecordFormDraft::initialTexts() const
{
    QStringList texts;
    // The lookup with at() holds because every field was made from a key of the data and no method
    // removes one.
    for (const RecordFormField& field : m_fields)
        texts.append(recordFieldText(field.key, m_data.at(field.key)));
    return texts;
}

// Adds no field, so a key set here after open() stays invisible. If the key does have a field,
// readTexts() overwrites the value with that field's text.
void RecordFormDraft::setHiddenValue(const char* key, Json value) { m_data[key] = std::move(value); }

Json RecordFormDraft::readTexts(const QStringList& texts) const
{
    // Works on a copy, so a refused field leaves the draft as it was and the form can be read
    // again. The copy also brings the hidden values along.
    Json data = m_data;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const RecordFormField& field = m_fields[i];
        // A list shorter than the fields yields empty texts here instead of an out-of-range
        // access.
        const QString text = texts.value(i).trimmed();
        switch (field.input) {
        case RecordFieldInput::text:
        case RecordFieldInput::longText:
        case RecordFieldInput::dateTime:
        case RecordFieldInput::choice:
            data[field.key] = json::value(text);
            break;
        case RecordFieldInput::measurements: {
            Json list = Json::array();
            if (!text.isEmpty()) {
                // "80; 82,5" becomes [80, 82.5]. An empty piece does not parse, so a trailing ";"
                // refuses the whole field, while a fully empty text gives an empty list.
                for (const QString& piece : text.split(QLatin1Char(';'))) {
                    const std::optional<Json> number = parseRecordNumber(piece.trimmed());
                    if (!number)
                        refuseField(field);
                    list.push_back(*number);
                }
            }
            data[field.key] = std::move(list);
            break;
        }
        case RecordFieldInput::number:
            // An empty limit is stored as null, meaning no value, rather than 0; any other empty
            // number field falls through to the refusal.
            if (text.isEmpty() && isOptionalLimit(field.key)) {
                data[field.key] = nullptr;
            } else if (const std::optional<Json> number = parseRecordNumber(text)) {
                data[field.key] = *number;
            } else {
                refuseField(field);
            }
            break;
        }
    }
    return data;
}

std::optional<Json> parseRecordNumber(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    QString number = text;
    // The comma is always a decimal sign, never a thousands separator: "1,234" reads as 1.234, and
    // "1.234,5" ends up with two points and is refused.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (integer.match(number).hasMatch()) {
        bool ok = false;
        const qlonglong value = number.toLongLong(&ok);
        // Digits beyond the 64-bit range, such as "9223372036854775808", fail here and go on to
        // the decimal branch, which returns them as a rounded double.
        if (ok)
            return Json(qint64(value));
    }
    if (!decimal.match(number).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    // The pattern accepts "1e999", but it overflows a double and is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return Json(value);
}

Json withRecipeSnapshot(Json data, const std::optional<ProductionRecord>& edited, const ProductionStore& store)
{
    const QString recipeId = productionText(data, "recipeId");
    // With the recipe unchanged the data goes back untouched, so later edits of the recipe do not
    // alter what this batch recorded. A new record has nothing to compare with and takes a fresh
    // snapshot.
    if (edited && edited->text("recipeId") == recipeId)
        return data;
    QString snapshot;
    if (!recipeId.isEmpty()) {
        // An id that finds nothing, or a record of another kind, leaves the snapshot text empty
        // instead of failing the save.
        if (const std::optional<ProductionRecord> recipe = store.recordById(recipeId);
            recipe && recipe->kind() == u"recipe")
            snapshot = QString::fromUtf8(json::dump(recipe->data()));
    }
    data["recipeSnapshot"] = json::value(snapshot);
    return data;
}

QString recordFormErrorText(const std::exception_ptr& failure)
{
    // A message of the failure's own takes precedence; only then is a file failure told apart from
    // the rest.
    if (const std::optional<QString> own = productionOwnMessage(failure))
        return *own;
    try {
        std::rethrow_exception(failure);
    } catch (const FileError&) {
        return productionActionFailedText;
    } catch (...) {
    }
    return recordFormSaveFailedText;
}

RecordFormPickerStart recordFormPickerStart(const QString& text, const Instant& now)
{
    const std::optional<Instant> parsed = Instant::parseIso(text.trimmed());
    const QDateTime moment = (parsed ? *parsed : now).toLocal().toDateTime();
    // A day outside the range moves to the nearest end while the time is kept: a local 1999-03-05
    // 14:20:45 gives 2020-01-01 and 14:20. Seconds are dropped.
    return {std::clamp(moment.date(), recordFormFirstDay, recordFormLastDay),
            QTime(moment.time().hour(), moment.time().minute())};
}

QString recordFormDateText(const QDate& day, const QTime& time)
{
    const std::optional<Instant> moment =
        Instant::fromLocalFields(day.year(), day.month(), day.day(), time.hour(), time.minute());
    // The text is empty when the fields give no instant, so a caller should expect that.
    return moment ? moment->toIso() : QString();
}

} // namespace tinctoria
