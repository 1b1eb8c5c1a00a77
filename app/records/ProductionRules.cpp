/*
 * Decides whether the data of a production record may be saved, and throws at the first rule it
 * breaks: StateError for a missing right, FormatError for an unknown kind or bad data. Returning
 * normally means the record is accepted; nothing is changed or stored. Rights come first, then the
 * general shape, then the rules of the one kind, which rely on the data being a map of finite
 * numbers. Rules that reach beyond the record, such as the total of an order's batches, look up
 * orders and other records in the source, so the answer holds for the source's state at that
 * moment.
 */
#include "records/ProductionRules.h"

#include "records/ProductionFields.h"

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

// The record form writes what it shows in at most this many characters of JSON text; more is refused rather than
// stored, so one record cannot grow the data file and every batch sent without bound.
constexpr qsizetype maxDataCharacters = 30000;

// Both helpers never return, which lets the checks use an optional's value right after the test
// that refuses an empty one.
[[noreturn]] void refuseRecord(const QString& message) { throw FormatError(message); }

[[noreturn]] void refuseRight(const QString& message) { throw StateError(message); }

[[noreturn]] void refuseValue(std::string_view key)
{
    refuseRecord(QStringLiteral("Nieprawidłowa wartość: ") + QString::fromUtf8(key.data(), qsizetype(key.size())));
}

// The value under the key when it is a finite number.
std::optional<double> finiteNumber(const Json& data, std::string_view key)
{
    const auto it = data.find(key);
    // A number written as text is refused by the callers, where productionNumber() would quietly
    // read it as 0.
    if (it == data.end() || !it->is_number())
        return std::nullopt;
    const double value = it->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

double requirePositive(const Json& data, std::string_view key)
{
    const std::optional<double> value = finiteNumber(data, key);
    if (!value || *value <= 0)
        refuseValue(key);
    return *value;
}

double requireNotNegative(const Json& data, std::string_view key)
{
    const std::optional<double> value = finiteNumber(data, key);
    // Zero passes but an absent or null field does not, so a quantity that is not known yet must
    // be present as 0.
    if (!value || *value < 0)
        refuseValue(key);
    return *value;
}

// The remainder of 2.5 is 0.5 and of 3.0 is 0. Infinity and NaN leave NaN, which equals nothing,
// so they do not count as whole.
bool isWholeNumber(double value) { return std::fmod(value, 1.0) == 0.0; }

bool isBlankText(const Json& data, std::string_view key) { return productionText(data, key).trimmed().isEmpty(); }

bool namesRecordOfKind(const ProductionRecordSource& source, const Json& data, std::string_view key, QStringView kind)
{
    const QString id = productionText(data, key);
    if (id.isEmpty())
        return false;
    // An id that exists but belongs to another kind is refused like an unknown one, so a batch
    // cannot name a recipe as its station.
    const ProductionRecord* record = source.findRecord(id);
    return record && record->kind() == kind;
}

// Characters as the record form counts them (UTF-16 code units) of the map's JSON text.
qsizetype jsonTextLength(const Json& data)
{
    const QByteArray text = json::dump(data);
    qsizetype units = 0;
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        // Bytes of the form 10xxxxxx continue a character and are skipped. A lead byte from 0xF0
        // starts a four-byte character, which takes two UTF-16 units: "ł" (C5 82) counts 1,
        // U+1F600 (F0 9F 98 80) counts 2. The cast to unsigned matters because a signed char would
        // never reach 0xF0.
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

void checkRights(const QString& kind, const ProductionRights& rights)
{
    // The edit right is needed by the owner too; the tests below only add to it.
    if (!rights.canEdit)
        refuseRight(productionNoEditAccess);
    // An unknown kind has to stop here: it belongs to neither group below and would pass every
    // rule written for a named kind.
    if (!isProductionKind(kind))
        refuseRecord(QStringLiteral("Nieznany rodzaj zapisu."));
    const bool configuration = kind == u"resource" || kind == u"recipe" || kind == u"maintenance";
    if (configuration && !rights.owner)
        refuseRight(QStringLiteral("Konfigurację zmienia właściciel."));
    // Downtime and shift reports are in neither group, so the edit right alone is enough for them.
    const bool orderWork = kind == u"batch" || kind == u"quality" || kind == u"cost";
    if (orderWork && !rights.owner && !rights.canEditOrders)
        refuseRight(
            QStringLiteral("Do zmiany partii, jakości lub kosztu potrzebne jest także uprawnienie do edycji zleceń."));
    // Asked of the owner as well, on top of the order right.
    if (kind == u"cost" && !rights.canSeeCosts)
        refuseRight(QStringLiteral("Brak dostępu do kosztów."));
}

void checkShape(const Json& data)
{
    // This covers the values directly in the map; numbers inside a quality check's list are tested
    // in checkQuality(). Infinity and NaN have no form in JSON, so they are refused before the
    // text is made.
    for (const Json& value : data) {
        if (value.is_number_float() && !std::isfinite(value.get<double>()))
            refuseRecord(QStringLiteral("Liczby muszą być skończone."));
    }
    if (jsonTextLength(data) > maxDataCharacters)
        refuseRecord(QStringLiteral("Opis jest zbyt długi."));
}

void checkResource(const Json& data)
{
    // The range is above 0 up to and including 1440, which is 24 hours of 60 minutes.
    if (requirePositive(data, "capacityMinutes") > 1440)
        refuseRecord(QStringLiteral("Doba ma najwyżej 1440 minut."));
    for (const char* key : {"currentHours", "serviceEveryHours", "lastServiceHours"})
        requireNotNegative(data, key);
}

// The newest quality check of the batch (by its check time as text; the first of equal ones) is accepted.
bool newestCheckAccepted(const ProductionRecordSource& source, const QString& batchId)
{
    const std::string id = json::utf8(batchId);
    const ProductionRecord* newest = nullptr;
    QString newestAt;
    // The newest check decides alone, so a later "hold" withdraws an earlier "accepted". `newest`
    // is read after the loop, so the records handed out by allRecords() must outlive it.
    for (const ProductionRecord& record : source.allRecords()) {
        if (record.kind() != u"quality" || !productionHasText(record.data(), "batchId", id))
            continue;
        const QString checkedAt = record.text("checkedAt");
        // Texts of one ISO shape sort by time: "2024-05-02T08:00" comes after "2024-05-01T17:30".
        // The strict comparison keeps the first of equal ones.
        if (!newest || checkedAt > newestAt) {
            newest = &record;
            newestAt = checkedAt;
        }
    }
    return newest && productionHasText(newest->data(), "outcome", "accepted");
}

void checkBatch(const Json& data, const std::optional<QString>& id, const ProductionRecordSource& source)
{
    const QString orderId = productionText(data, "orderId");
    const std::optional<Order> order = orderId.isEmpty() ? std::nullopt : source.findOrder(orderId);
    if (!order)
        refuseRecord(QStringLiteral("Wybierz dostępne zlecenie."));
    if (!namesRecordOfKind(source, data, "resourceId", u"resource"))
        refuseRecord(QStringLiteral("Wybierz stanowisko lub linię."));
    const double quantity = requirePositive(data, "quantity");
    requirePositive(data, "plannedMinutes");
    requireNotNegative(data, "plannedPowderKg");
    if (!isWholeNumber(quantity))
        refuseRecord(QStringLiteral("Ilość sztuk musi być całkowita."));
    if (!productionDate(data, "plannedStart"))
        refuseRecord(QStringLiteral("Wybierz termin."));
    const QString status = productionText(data, "status");
    const QList<ProductionChoice>& stages = batchStages();
    if (std::none_of(stages.begin(), stages.end(),
                     [&status](const ProductionChoice& stage) { return stage.value == status; }))
        refuseRecord(QStringLiteral("Nieprawidłowy etap partii."));

    // A cancelled batch takes nothing from its order, so it is neither limited here nor counted
    // for the others.
    if (status != u"cancelled") {
        const std::string orderKey = json::utf8(orderId);
        double planned = quantity;
        for (const ProductionRecord& other : source.allRecords()) {
            // The batch being edited is left out by its id, or its stored quantity would count
            // beside the new one. With an order of 100 and another batch of 60, a quantity of 40
            // gives 100 and passes, while 41 gives 101 and is refused.
            if (other.kind() != u"batch" || (id && other.id() == *id)
                || !productionHasText(other.data(), "orderId", orderKey)
                || productionHasText(other.data(), "status", "cancelled"))
                continue;
            planned += other.number("quantity");
        }
        if (planned > double(order->quantity))
            refuseRecord(QStringLiteral("Suma partii przekracza ilość zlecenia."));
    }

    // All seven must be present as numbers, so the 0 that productionNumber() gives for a bad field
    // cannot slip into the sums below.
    for (const char* key :
         {"goodQty", "reworkQty", "scrapQty", "releasedQty", "actualMinutes", "actualPowderKg", "areaM2"})
        requireNotNegative(data, key);
    const double good = productionNumber(data, "goodQty");
    const double rework = productionNumber(data, "reworkQty");
    const double scrap = productionNumber(data, "scrapQty");
    const double released = productionNumber(data, "releasedQty");
    for (const double pieces : {good, rework, scrap, released}) {
        if (!isWholeNumber(pieces))
            refuseRecord(QStringLiteral("Liczba sztuk musi być całkowita."));
    }
    // Of a batch of 50, good 45, rework 3 and scrap 2 fit exactly, and at most 45 may be released.
    // Before the batch is finished the sum may stay below the quantity.
    if (good + rework + scrap > quantity || released > good)
        refuseRecord(QStringLiteral("Wyniki przekraczają ilość partii."));
    const bool isReleased = status == u"released";
    // Exact comparison of doubles works here because the quantity and the counts have been shown
    // to be whole.
    if ((status == u"done" || isReleased) && good + rework + scrap != quantity)
        refuseRecord(QStringLiteral("Przed zakończeniem rozlicz wszystkie sztuki."));
    // With no rework left, good and scrap make up the whole batch: of 50, good 48, scrap 2 and
    // released 48 pass. A batch with no good pieces cannot take this stage.
    if (isReleased && (released != good || good <= 0 || rework != 0))
        refuseRecord(QStringLiteral("Przed zamknięciem partii wydaj wszystkie dobre sztuki i rozlicz poprawki."));

    // The record as it stands before this save. An id that is unknown or belongs to another kind
    // is treated like a new batch, with nothing released yet.
    const ProductionRecord* storedRecord = id ? source.findRecord(*id) : nullptr;
    const ProductionRecord* stored = storedRecord && storedRecord->kind() == u"batch" ? storedRecord : nullptr;
    const double releasedBefore = stored ? stored->number("releasedQty") : 0.0;
    // An accepted check is needed for the released stage and for each rise in released pieces.
    // With 20 stored, keeping 20 in another stage passes without one, while 21 needs it. A new
    // batch has no id for a check to refer to, so it cannot release anything.
    if ((isReleased || released > releasedBefore) && !(id && newestCheckAccepted(source, *id)))
        refuseRecord(QStringLiteral("Przed wydaniem zapisz pozytywną kontrolę jakości."));
    // The stored stage counts, not the new one, so a closed batch cannot be reopened by changing
    // its status. Saving the very same data again still passes.
    if (stored && stored->text("status") == u"released" && json::dump(stored->data()) != json::dump(data))
        refuseRecord(QStringLiteral("Wydana partia jest zamknięta. Utwórz zapis poprawki."));
}

// A limit is a number or left out; a value of another type is refused by the field's key.
std::optional<double> optionalLimit(const Json& data, std::string_view key)
{
    const auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        refuseValue(key);
    return it->get<double>();
}

void checkQuality(const Json& data)
{
    if (!productionDate(data, "checkedAt"))
        refuseRecord(QStringLiteral("Wybierz datę kontroli."));
    const QString outcome = productionText(data, "outcome");
    if (outcome != u"accepted" && outcome != u"rework" && outcome != u"hold")
        refuseRecord(QStringLiteral("Wybierz wynik kontroli."));
    if (isBlankText(data, "inspector"))
        refuseRecord(QStringLiteral("Wpisz osobę kontrolującą."));
    const std::optional<double> min = optionalLimit(data, "targetMin");
    const std::optional<double> max = optionalLimit(data, "targetMax");
    // Either limit may stand alone, and equal limits are allowed.
    if (min && max && *min > *max)
        refuseRecord(QStringLiteral("Minimum przekracza maksimum."));
    const auto list = data.find("measurements");
    // An absent or null list counts as no measurements; a value of another type is refused.
    const bool hasList = list != data.end() && !list->is_null();
    if (hasList && !list->is_array())
        refuseValue("measurements");
    bool outside = false;
    if (hasList) {
        for (const Json& measurement : *list) {
            const bool valid =
                measurement.is_number() && std::isfinite(measurement.get<double>()) && measurement.get<double>() >= 0;
            if (!valid)
                refuseRecord(QStringLiteral("Nieprawidłowy pomiar grubości."));
            const double value = measurement.get<double>();
            // The limits belong to the range: with 60 and 80, both 60 and 80 are inside and 59.9
            // is outside. The loop goes on after an outside value, so an invalid measurement later
            // in the list is still refused.
            outside = outside || (min && value < *min) || (max && value > *max);
        }
    }
    // A value out of range may be recorded with "rework" or "hold"; it rules out only "accepted".
    if (outcome == u"accepted" && outside)
        refuseRecord(QStringLiteral("Pomiar poza zakresem. Zmień wynik lub sprawdź wymagania."));
}

void checkDowntime(const Json& data, const ProductionRecordSource& source)
{
    const std::optional<Instant> start = productionDate(data, "start");
    const std::optional<Instant> end = productionDate(data, "end");
    // Equal moments are refused too, so a stored downtime has a length above zero.
    if (!start || !end || !(*end > *start))
        refuseRecord(QStringLiteral("Koniec postoju musi być po początku."));
    if (!namesRecordOfKind(source, data, "resourceId", u"resource"))
        refuseRecord(QStringLiteral("Wybierz linię."));
}

void checkMaintenance(const Json& data, const ProductionRecordSource& source)
{
    // The name is tested here because the common name test in validateProductionRecord() covers
    // resources and recipes only.
    if (!namesRecordOfKind(source, data, "resourceId", u"resource") || isBlankText(data, "name"))
        refuseRecord(QStringLiteral("Wybierz stanowisko i wpisz czynność serwisową."));
    requireNotNegative(data, "dueHours");
    if (!productionDate(data, "dueAt"))
        refuseRecord(QStringLiteral("Wybierz termin przeglądu."));
}

} // namespace

void validateProductionRecord(const QString& kind, const Json& data, const std::optional<QString>& id,
                              const ProductionRights& rights, const ProductionRecordSource& source)
{
    checkRights(kind, rights);
    // Must come before the checks below, which search the data by key and take it for a map.
    if (!data.is_object())
        refuseRecord(QStringLiteral("Nieprawidłowe dane zapisu."));
    checkShape(data);
    if ((kind == u"resource" || kind == u"recipe") && isBlankText(data, "name"))
        refuseRecord(QStringLiteral("Wpisz nazwę."));
    if (kind == u"resource")
        checkResource(data);
    if (kind == u"batch")
        checkBatch(data, id, source);
    // Quality checks and costs both hang on a batch, so this link is tested once for the two
    // before their own fields.
    if ((kind == u"quality" || kind == u"cost") && !namesRecordOfKind(source, data, "batchId", u"batch"))
        refuseRecord(QStringLiteral("Wybierz partię."));
    if (kind == u"quality")
        checkQuality(data);
    if (kind == u"cost") {
        requireNotNegative(data, "plannedCost");
        requireNotNegative(data, "actualCost");
    }
    if (kind == u"downtime")
        checkDowntime(data, source);
    // Blank means empty after trimming, so spaces alone do not pass for a name or an author.
    if (kind == u"shift" && (!productionDate(data, "day") || isBlankText(data, "name") || isBlankText(data, "author")))
        refuseRecord(QStringLiteral("Wpisz datę, zmianę i autora raportu."));
    if (kind == u"recipe"
        && (isBlankText(data, "version") || isBlankText(data, "instructions") || isBlankText(data, "approvedBy")))
        refuseRecord(QStringLiteral("Podaj wersję, instrukcję oraz osobę zatwierdzającą."));
    if (kind == u"maintenance")
        checkMaintenance(data, source);
}

} // namespace tinctoria
