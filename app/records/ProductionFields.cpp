/*
 * Describes the record kinds of the production module as data: which fields a kind has, their
 * labels and types, the values a choice field offers, and the starting content of a new record.
 * The field table is the centre: productionFields looks a kind up in it, and both the labels and
 * newProductionRecordData work from that list. Choice values are kept apart and found by kind and
 * key. The tables are constants built on first use, and the references handed out stay valid while
 * the program runs.
 */
#include "records/ProductionFields.h"

#include <QHash>

namespace tinctoria {

namespace {

using Type = ProductionFieldType;

// Maps a kind to its fields. A field added here also reaches new records, where it starts with the
// value its key or its type gives in newProductionRecordData. A new Choice field also needs a
// branch in productionChoices, or its list of values is empty.
const QHash<QString, QList<ProductionField>>& fieldTable()
{
    // A function-local static is built once, on the first call, even when threads race for it.
    // Hidden fields have an empty label but are still part of the record.
    static const QHash<QString, QList<ProductionField>> table = {
        {QStringLiteral("resource"),
         {{"name", QStringLiteral("Nazwa"), Type::Text},
          {"type", QStringLiteral("Rodzaj stanowiska"), Type::Choice},
          {"manufacturer", QStringLiteral("Producent"), Type::Text},
          {"model", QStringLiteral("Model urządzenia"), Type::Text},
          {"controller", QStringLiteral("Sterownik / wersja"), Type::Text},
          {"protocol", QStringLiteral("Protokół / sposób połączenia"), Type::Text},
          {"endpoint", QStringLiteral("Adres sterownika (bez hasła)"), Type::Text},
          {"capacityMinutes", QStringLiteral("Dostępne minuty na dobę"), Type::Number},
          {"currentHours", QStringLiteral("Bieżący licznik godzin (ręczny)"), Type::Number},
          {"serviceEveryHours", QStringLiteral("Przegląd co ile godzin (0 = bez progu)"), Type::Number},
          {"lastServiceHours", QStringLiteral("Licznik przy ostatnim przeglądzie"), Type::Number},
          {"notes", QStringLiteral("Uwagi"), Type::Text}}},
        {QStringLiteral("batch"),
         {{"code", QStringLiteral("Kod partii"), Type::Text},
          {"orderId", QStringLiteral("Zlecenie"), Type::Reference},
          {"resourceId", QStringLiteral("Linia / stanowisko"), Type::Reference},
          {"quantity", QStringLiteral("Liczba sztuk"), Type::Number},
          {"areaM2", QStringLiteral("Powierzchnia m²"), Type::Number},
          {"plannedStart", QStringLiteral("Planowany początek"), Type::DateTime},
          {"plannedMinutes", QStringLiteral("Planowany czas (min)"), Type::Number},
          {"status", QStringLiteral("Etap partii"), Type::Choice},
          {"plannedPowderKg", QStringLiteral("Plan proszku (kg)"), Type::Number},
          {"actualPowderKg", QStringLiteral("Rzeczywiste zużycie (kg)"), Type::Number},
          {"actualMinutes", QStringLiteral("Rzeczywisty czas (min)"), Type::Number},
          {"goodQty", QStringLiteral("Sztuki dobre"), Type::Number},
          {"reworkQty", QStringLiteral("Sztuki do poprawy"), Type::Number},
          {"scrapQty", QStringLiteral("Braki"), Type::Number},
          {"releasedQty", QStringLiteral("Sztuki wydane"), Type::Number},
          {"recipeId", QStringLiteral("Receptura"), Type::Reference},
          {"recipeSnapshot", QString(), Type::Hidden},
          {"notes", QStringLiteral("Uwagi"), Type::Text}}},
        {QStringLiteral("quality"),
         {{"batchId", QStringLiteral("Partia"), Type::Reference},
          {"inspector", QStringLiteral("Kontrolujący"), Type::Text},
          {"checkedAt", QStringLiteral("Data kontroli"), Type::DateTime},
          {"measurements", QStringLiteral("Pomiary grubości µm (oddziel średnikiem)"), Type::NumberList},
          {"targetMin", QStringLiteral("Minimum µm (opcjonalne)"), Type::OptionalNumber},
          {"targetMax", QStringLiteral("Maksimum µm (opcjonalne)"), Type::OptionalNumber},
          {"outcome", QStringLiteral("Decyzja"), Type::Choice},
          {"powderLot", QStringLiteral("Numer partii proszku"), Type::Text},
          {"photoPath", QString(), Type::Hidden},
          {"notes", QStringLiteral("Uwagi"), Type::Text}}},
        {QStringLiteral("downtime"),
         {{"resourceId", QStringLiteral("Linia / stanowisko"), Type::Reference},
          {"start", QStringLiteral("Początek"), Type::DateTime},
          {"end", QStringLiteral("Koniec"), Type::DateTime},
          {"reason", QStringLiteral("Przyczyna przestoju"), Type::Text},
          {"notes", QStringLiteral("Uwagi"), Type::Text}}},
        {QStringLiteral("shift"),
         {{"day", QStringLiteral("Data zmiany"), Type::DateTime},
          {"name", QStringLiteral("Nazwa"), Type::Text},
          {"author", QStringLiteral("Autor"), Type::Text},
          {"notes", QStringLiteral("Uwagi"), Type::Text},
          {"issues", QStringLiteral("Problemy"), Type::Text},
          {"nextShift", QStringLiteral("Zadania dla kolejnej zmiany"), Type::Text}}},
        {QStringLiteral("recipe"),
         {{"name", QStringLiteral("Nazwa"), Type::Text},
          {"color", QStringLiteral("Kolor RAL"), Type::Text},
          {"version", QStringLiteral("Wersja"), Type::Text},
          {"instructions", QStringLiteral("Instrukcja zakładowa / parametry"), Type::Text},
          {"approvedBy", QStringLiteral("Zatwierdził"), Type::Text},
          {"approvedAt", QStringLiteral("Data zatwierdzenia"), Type::DateTime}}},
        {QStringLiteral("maintenance"),
         {{"resourceId", QStringLiteral("Linia / stanowisko"), Type::Reference},
          {"name", QStringLiteral("Nazwa"), Type::Text},
          {"dueAt", QStringLiteral("Termin przeglądu"), Type::DateTime},
          {"dueHours", QStringLiteral("Próg licznika (h, 0 = tylko data)"), Type::Number},
          {"completedAt", QStringLiteral("Data wykonania (puste = oczekuje)"), Type::DateTime},
          {"notes", QStringLiteral("Uwagi"), Type::Text}}},
        {QStringLiteral("cost"),
         {{"batchId", QStringLiteral("Partia"), Type::Reference},
          {"plannedCost", QStringLiteral("Plan kosztu netto (zł)"), Type::Number},
          {"actualCost", QStringLiteral("Koszt rzeczywisty netto (zł)"), Type::Number},
          {"notes", QStringLiteral("Uwagi"), Type::Text}}},
    };
    return table;
}

// The value is what a record stores and the label is what the user reads. "manual" is also the
// starting value in newProductionRecordData, so the two must stay the same word.
const QList<ProductionChoice>& resourceTypes()
{
    static const QList<ProductionChoice> types = {{QStringLiteral("manual"), QStringLiteral("Stanowisko ręczne")},
                                                  {QStringLiteral("line"), QStringLiteral("Linia automatyczna")},
                                                  {QStringLiteral("oven"), QStringLiteral("Piec")},
                                                  {QStringLiteral("booth"), QStringLiteral("Kabina")}};
    return types;
}

// "hold" and "rework" are also batch stages with the same labels, while "accepted" is an outcome
// alone. New quality records start with "hold".
const QList<ProductionChoice>& qualityOutcomes()
{
    static const QList<ProductionChoice> outcomes = {{QStringLiteral("hold"), QStringLiteral("Wstrzymana")},
                                                     {QStringLiteral("accepted"), QStringLiteral("Przyjęta")},
                                                     {QStringLiteral("rework"), QStringLiteral("Do poprawy")}};
    return outcomes;
}

// "P-" and the milliseconds since 1970 without their first five digits: short enough to read off a label, and
// different for batches made a millisecond apart.
QString newBatchCode(const Instant& now)
{
    // Turns microseconds into whole milliseconds: 1712345678901234 becomes 1712345678901.
    const QString millis = QString::number(floorDiv(now.microsSinceEpoch(), 1000));
    // The 13 digits 1712345678901 lose 17123, which leaves the code P-45678901.
    return QStringLiteral("P-") + millis.mid(5);
}

} // namespace

// A hash has no dependable order, so the order of the kinds is kept in this list. A new kind has
// to be entered both here and in the field table.
const QStringList& productionKinds()
{
    static const QStringList kinds = {QStringLiteral("resource"),    QStringLiteral("batch"), QStringLiteral("quality"),
                                      QStringLiteral("downtime"),    QStringLiteral("shift"), QStringLiteral("recipe"),
                                      QStringLiteral("maintenance"), QStringLiteral("cost")};
    return kinds;
}

// Asks the field table, not the list above, so a kind that is in the list alone would not count.
// The comparison is exact, including letter case.
bool isProductionKind(const QString& kind) { return fieldTable().contains(kind); }

// An unknown kind gives an empty list instead of an error, so callers can loop over the result
// without checking the kind first.
const QList<ProductionField>& productionFields(const QString& kind)
{
    // Static because a reference to it is returned; a plain local would be gone by the time the
    // caller used it.
    static const QList<ProductionField> none;
    const auto it = fieldTable().constFind(kind);
    // Both sides of the choice are constant lists of the same type, so the result refers to the
    // stored list and no temporary copy is made.
    return it == fieldTable().constEnd() ? none : *it;
}

// "areaM2" of a batch gives "Powierzchnia m²". The kind matters because a key can have a different
// label elsewhere or not exist there.
QString productionFieldLabel(const QString& kind, std::string_view key)
{
    for (const ProductionField& field : productionFields(kind)) {
        // Hidden fields match by key but have no label, so they fall through to the key, as an
        // unknown key or kind does: "recipeSnapshot" of a batch comes back as "recipeSnapshot".
        if (key == field.key && !field.label.isEmpty())
            return field.label;
    }
    // The view need not end in a zero character, so its length is passed along.
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

// The three branches match the three Choice fields of the table. Kind and key are tested together,
// so "status" gives stages for a batch and an empty list for other kinds.
const QList<ProductionChoice>& productionChoices(const QString& kind, std::string_view key)
{
    static const QList<ProductionChoice> none;
    if (kind == u"resource" && key == "type")
        return resourceTypes();
    if (kind == u"batch" && key == "status")
        return batchStages();
    if (kind == u"quality" && key == "outcome")
        return qualityOutcomes();
    return none;
}

// "planned" is the stage a new batch starts with in newProductionRecordData. The stored words are
// compared exactly by batchStageLabel, so renaming one leaves records saved with the old word
// without a label.
const QList<ProductionChoice>& batchStages()
{
    static const QList<ProductionChoice> stages = {{QStringLiteral("planned"), QStringLiteral("Zaplanowana")},
                                                   {QStringLiteral("running"), QStringLiteral("W realizacji")},
                                                   {QStringLiteral("done"), QStringLiteral("Wykonana")},
                                                   {QStringLiteral("hold"), QStringLiteral("Wstrzymana")},
                                                   {QStringLiteral("rework"), QStringLiteral("Do poprawy")},
                                                   {QStringLiteral("released"), QStringLiteral("Wydana")},
                                                   {QStringLiteral("cancelled"), QStringLiteral("Anulowana")}};
    return stages;
}

QString batchStageLabel(const QString& stage)
{
    for (const ProductionChoice& choice : batchStages()) {
        if (choice.value == stage)
            return choice.label;
    }
    // A stage that is not in the list is shown as its stored word, so the caller still gets a text
    // that tells it apart.
    return stage;
}

// Fills a new record from the field table, hidden fields included. A kind that is not in the table
// has no fields, so no entry is added. The inputs supply the time, the member's name and the first
// order, resource and batch, which serve as preselected references.
Json newProductionRecordData(const QString& kind, const NewProductionRecordInputs& inputs)
{
    // The times in a record come from the one instant in the inputs, not from separate clock
    // readings, so they agree with each other and with the batch code.
    const Json now = json::value(inputs.now.toIso());
    const Json member = json::value(inputs.memberName);
    const Json empty = "";
    const QList<ProductionField>& fields = productionFields(kind);
    // One entry is added per field, so the field count is the exact size.
    json::MapBuilder data(std::size_t(fields.size()));
    for (const ProductionField& field : fields) {
        const std::string_view key = field.key;
        // Text, hidden and reference fields that no branch names keep this empty string; recipeId
        // is one, so a new batch starts without a recipe. Tests by key come before tests by type,
        // because the first match wins: quantity must become 1 before the Number rule makes it 0,
        // and completedAt must stay empty, meaning pending, before the DateTime rule fills in the
        // time. A downtime starts 900 seconds before now and its end falls to the DateTime rule,
        // so it opens as 15 minutes long. Optional numbers become null, which keeps "no limit"
        // apart from a limit of 0.
        Json value = empty;
        if (key == "type")
            value = "manual";
        else if (key == "protocol")
            value = "Niepodłączona";
        else if (key == "capacityMinutes")
            value = 480;
        else if (key == "code")
            value = json::value(newBatchCode(inputs.now));
        else if (key == "orderId")
            value = json::value(inputs.firstOrderId);
        else if (key == "resourceId")
            value = json::value(inputs.firstResourceId);
        else if (key == "batchId")
            value = json::value(inputs.firstBatchId);
        else if (key == "quantity")
            value = 1;
        else if (key == "plannedMinutes")
            value = 60;
        else if (key == "status")
            value = "planned";
        else if (key == "outcome")
            value = "hold";
        else if (key == "version")
            value = "1";
        else if (key == "inspector" || key == "author" || key == "approvedBy")
            value = member;
        else if (key == "start")
            value = json::value(inputs.now.addSecs(-15 * 60).toIso());
        else if (key == "completedAt")
            value = empty;
        else if (field.type == ProductionFieldType::DateTime)
            value = now;
        else if (field.type == ProductionFieldType::Number)
            value = 0;
        else if (field.type == ProductionFieldType::OptionalNumber)
            value = nullptr;
        else if (field.type == ProductionFieldType::NumberList)
            value = Json::array();
        // A new quality record thus holds the first batch, the member as inspector, the current
        // time, an empty list of measurements, null limits and the outcome "hold"; its remaining
        // fields are empty strings.
        data.add(key, std::move(value));
    }
    return data.take();
}

} // namespace tinctoria
