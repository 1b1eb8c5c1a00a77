// The record form of the production centre without its widgets: the fields a record shows, their starting texts,
// how typed texts become the stored data, the recipe snapshot of a batch, the pickers' start and the save's message.

#include "support/ProductionStoreFixture.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "production/centre/ProductionAreas.h"
#include "production/centre/ProductionCenterState.h"
#include "production/centre/RecordFormDraft.h"
#include "production/centre/RecordFormOptions.h"
#include "sync/FileError.h"

namespace tinctoria::test {
namespace {

// A fixed time and member name make the starting texts predictable; "Ola" returns below as the
// inspector of a new quality record.
NewProductionRecordInputs inputsAt(const Instant& now)
{
    NewProductionRecordInputs inputs;
    inputs.now = now;
    inputs.memberName = QStringLiteral("Ola");
    return inputs;
}

// Built from local fields, so its ISO text is compared through toIso() and not written out as a
// literal.
const Instant may4 = *Instant::fromLocalFields(2026, 5, 4, 9, 30);

// The texts of a new record of the kind, with the fields named changed.
QStringList textsWith(const RecordFormDraft& draft, const QList<std::pair<const char*, QString>>& changes)
{
    // The texts run parallel to fields(): text i belongs to field i, and readTexts takes them back
    // in that same order. A key that the draft does not show changes nothing here, without a
    // failure.
    QStringList texts = draft.initialTexts();
    for (const auto& [key, text] : changes) {
        for (qsizetype i = 0; i < draft.fields().size(); ++i) {
            if (draft.fields()[i].key == key)
                texts[i] = text;
        }
    }
    return texts;
}

// One field of one form and the text typed into it. A row expects either a stored value or a
// refusal, and the refusal decides which is checked.
struct NumberCase {
    const char* name;
    const char* kind;
    const char* key;
    QString typed;
    Json stored; // null for a refusal when `refusal` is set
    // Null when the text must be accepted; a null stored value is then itself the expected result,
    // as for an empty targetMin.
    const char* refusal;
};

class TestRecordFormNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TestRecordFormNumbers, TypedTextBecomesTheStoredValue)
{
    const NumberCase& row = GetParam();
    const RecordFormDraft draft =
        RecordFormDraft::open(QString::fromLatin1(row.kind), std::nullopt, Json::object(), inputsAt(may4));
    // All other fields keep their starting texts. An accepted row therefore also shows that the
    // kind's defaults can be read back, and a refused row that the message names the changed field
    // and not another one.
    const QStringList texts = textsWith(draft, {{row.key, row.typed}});
    if (row.refusal) {
        EXPECT_EQ(thrownMessage([&] { draft.readTexts(texts); }), QString::fromUtf8(row.refusal));
        return;
    }
    const Json data = draft.readTexts(texts);
    // This comparison goes by numeric value, under which 12 and 12.0 are equal, so the dumped
    // texts are compared as well.
    EXPECT_EQ(data.at(row.key), row.stored);
    // 12 stays an integer and 12.5 a decimal in the stored JSON.
    EXPECT_EQ(data.at(row.key).dump(), row.stored.dump());
}

// Comma and point both mark decimals and outer spaces are dropped, but the inner space of "1 200"
// is refused, and so is "inf". Empty text depends on the field: null for a limit, a refusal for
// quantity and scrap, an empty list for measurements. Measurements are split at semicolons because
// the comma is taken: "80; 95,5;110" gives 80, 95.5 and 110. The "52;" row leaves an empty last
// part, which is refused and not skipped.
const NumberCase numberCases[] = {
    {"CommaDecimal", "batch", "areaM2", QStringLiteral("12,5"), 12.5, nullptr},
    {"Integer", "batch", "plannedMinutes", QStringLiteral("12"), 12, nullptr},
    {"PointDecimal", "batch", "areaM2", QStringLiteral(" 2.25 "), 2.25, nullptr},
    {"EmptyOptionalLimit", "quality", "targetMin", QString(), nullptr, nullptr},
    {"TypedLimit", "quality", "targetMax", QStringLiteral("90"), 90, nullptr},
    {"EmptyQuantity", "batch", "quantity", QString(), nullptr, "Nieprawidłowa wartość: Liczba sztuk"},
    {"EmptyScrap", "batch", "scrapQty", QString(), nullptr, "Nieprawidłowa wartość: Braki"},
    {"Words", "resource", "capacityMinutes", QStringLiteral("dużo"), nullptr,
     "Nieprawidłowa wartość: Dostępne minuty na dobę"},
    {"ThousandsSeparator", "cost", "plannedCost", QStringLiteral("1 200"), nullptr,
     "Nieprawidłowa wartość: Plan kosztu netto (zł)"},
    {"Infinity", "cost", "actualCost", QStringLiteral("inf"), nullptr,
     "Nieprawidłowa wartość: Koszt rzeczywisty netto (zł)"},
    {"Measurements", "quality", "measurements", QStringLiteral("80; 95,5;110"), Json::array({80, 95.5, 110}), nullptr},
    {"NoMeasurements", "quality", "measurements", QStringLiteral("  "), Json::array(), nullptr},
    {"TrailingSemicolon", "quality", "measurements", QStringLiteral("52;"), nullptr,
     "Nieprawidłowa wartość: Pomiary grubości µm (oddziel średnikiem)"},
    {"UnreadableMeasurement", "quality", "measurements", QStringLiteral("52; x"), nullptr,
     "Nieprawidłowa wartość: Pomiary grubości µm (oddziel średnikiem)"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TestRecordFormNumbers, ::testing::ValuesIn(numberCases),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(TestRecordFormDraft, ANewRecordShowsEveryFieldButTheHiddenOnesInCatalogueOrder)
{
    const RecordFormDraft draft =
        RecordFormDraft::open(QStringLiteral("quality"), std::nullopt, Json::object(), inputsAt(may4));
    QStringList keys;
    for (const RecordFormField& field : draft.fields())
        keys.append(QString::fromStdString(field.key));
    EXPECT_EQ(keys, (QStringList{"batchId", "inspector", "checkedAt", "measurements", "targetMin", "targetMax",
                                 "outcome", "powderLot", "notes"}));
    // photoPath is missing from the keys above but present in the data: hiding a field does not
    // drop its value.
    EXPECT_TRUE(draft.data().contains("photoPath"));
    // Three fields start filled: the inspector from the member's name, the check time from the
    // given instant and the outcome with "hold".
    EXPECT_EQ(draft.initialTexts(), (QStringList{QString(), QStringLiteral("Ola"), may4.toIso(), QString(), QString(),
                                                 QString(), QStringLiteral("hold"), QString(), QString()}));
    // The indexes follow the key order checked above: 3 is measurements, 2 checkedAt, 6 outcome
    // and 8 notes.
    EXPECT_EQ(draft.fields()[3].input, RecordFieldInput::measurements);
    EXPECT_EQ(draft.fields()[2].input, RecordFieldInput::dateTime);
    EXPECT_EQ(draft.fields()[6].input, RecordFieldInput::choice);
    EXPECT_EQ(draft.fields()[8].input, RecordFieldInput::longText);
    EXPECT_TRUE(draft.isNew());
    // The id exists as soon as the form opens, before anything is saved.
    EXPECT_FALSE(draft.recordId().isEmpty());
}

TEST(TestRecordFormDraft, TitlesNameTheKindsWord)
{
    // The flag is true for editing. The word after the dot is the object of the verb, hence
    // "partię" and not "partia".
    EXPECT_EQ(recordFormTitle(QStringLiteral("batch"), false), QStringLiteral("Dodaj • partię"));
    EXPECT_EQ(recordFormTitle(QStringLiteral("quality"), true), QStringLiteral("Edytuj • kontrolę jakości"));
    EXPECT_EQ(recordFormTitle(QStringLiteral("shift"), false), QStringLiteral("Dodaj • raport zmiany"));
}

TEST(TestRecordFormDraft, AStoredRecordShowsItsOwnKeysWithThePrefillLaidOver)
{
    // The record mixes a null limit, a key the catalogue does not know, a hidden key and no
    // outcome, so each way of choosing and showing fields appears once.
    const ProductionRecord stored(QStringLiteral("q-1"), QStringLiteral("quality"),
                                  Json{{"batchId", "b-1"},
                                       {"measurements", Json::array({60, 82.5})},
                                       {"targetMin", nullptr},
                                       {"legacyNote", "stary"},
                                       {"photoPath", "c/p.jpg"}},
                                  3, 2);
    const RecordFormDraft draft = RecordFormDraft::open(
        QStringLiteral("quality"), stored, Json{{"batchId", "b-2"}, {"outcome", "accepted"}}, inputsAt(may4));
    QStringList keys;
    QStringList labels;
    for (const RecordFormField& field : draft.fields()) {
        keys.append(QString::fromStdString(field.key));
        labels.append(field.label);
    }
    // Only the record's own keys are shown, in their stored order; catalogue fields it lacks, such
    // as inspector, are not added. The outcome comes from the prefill and therefore stands last.
    EXPECT_EQ(keys, (QStringList{"batchId", "measurements", "targetMin", "legacyNote", "outcome"}));
    // An unknown key has no catalogue label, so the key itself is shown and the old value stays
    // editable.
    EXPECT_EQ(labels.at(3), QStringLiteral("legacyNote"));
    // The prefill's "b-2" replaces the stored "b-1". The list is joined with semicolons, a form
    // that readTexts accepts again, and null becomes an empty text.
    EXPECT_EQ(draft.initialTexts(), (QStringList{QStringLiteral("b-2"), QStringLiteral("60; 82.5"), QString(),
                                                 QStringLiteral("stary"), QStringLiteral("accepted")}));
    EXPECT_EQ(draft.recordId(), QStringLiteral("q-1"));
    // The hidden photo path travels with the data although no field shows it.
    EXPECT_EQ(draft.readTexts(draft.initialTexts()).at("photoPath"), "c/p.jpg");
}

TEST(TestRecordFormDraft, NumbersAreShownInTheirPlainForm)
{
    // Text stored under a numeric key is shown as it is, so the user can see and correct it.
    const std::pair<Json, const char*> cases[] = {{480, "480"}, {12.5, "12.5"}, {nullptr, ""}, {"tekst", "tekst"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(recordFieldText("capacityMinutes", value), QString::fromUtf8(text)) << value.dump();
}

// The snapshot is stored as a string that holds JSON, so it needs a second parse. An empty
// snapshot cannot go through here, which is why the case without a recipe compares the string
// directly.
Json snapshotOf(const Json& data)
{
    return json::parse(QByteArray::fromStdString(data.at("recipeSnapshot").get<std::string>()));
}

class TestRecordFormSnapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = makeProductionStore(m_account);
        m_oldRecipe = saveRecipe(std::nullopt, "Biała", "1");
        m_otherRecipe = saveRecipe(std::nullopt, "Czarna", "2");
    }

    // Without an id this creates a recipe and returns its new id; with one it saves over that
    // recipe. runTask waits for the save, so the next step already finds it in the store.
    QString saveRecipe(std::optional<QString> id, const char* name, const char* version)
    {
        const Json data{{"name", name},        {"color", "9016"},
                        {"version", version},  {"instructions", "180 °C, 10 min"},
                        {"approvedBy", "Ola"}, {"approvedAt", "2026-05-04T09:00:00.000"}};
        return runTask(m_store->saveRecord(QStringLiteral("recipe"), data, std::move(id))).id();
    }

    // Declared before the store that is made with it, so it is destroyed after the store.
    ProductionAccount m_account;
    std::unique_ptr<ProductionStore> m_store;
    QString m_oldRecipe;
    QString m_otherRecipe;
};

TEST_F(TestRecordFormSnapshot, ABatchKeepsItsSnapshotWhileItsRecipeStays)
{
    // With no earlier batch to compare with, the snapshot is taken from the recipe in the store.
    const Json chosen =
        withRecipeSnapshot(Json{{"recipeId", json::utf8(m_oldRecipe)}, {"recipeSnapshot", ""}}, std::nullopt, *m_store);
    const Json taken = snapshotOf(chosen);
    EXPECT_EQ(taken.at("name"), "Biała");
    EXPECT_EQ(taken.at("version"), "1");

    // This plays the batch as last saved. Its recipe id and snapshot are what the later calls
    // compare against.
    const ProductionRecord batch(QStringLiteral("b-1"), QStringLiteral("batch"), chosen, 1, 1);
    // Saved under the same id, so the store now holds a name and version that differ from the
    // batch's snapshot.
    saveRecipe(m_oldRecipe, "Biała poprawiona", "1a");
    // The recipe id equals the saved batch's, so the old snapshot stays and the batch keeps the
    // recipe text it was planned with. Taking it afresh would bring in "Biała poprawiona".
    const Json resaved = withRecipeSnapshot(chosen, batch, *m_store);
    EXPECT_EQ(resaved.at("recipeSnapshot"), chosen.at("recipeSnapshot"));

    // A different id is what triggers a new snapshot, although the data still carries the old one.
    Json switched = chosen;
    switched["recipeId"] = json::utf8(m_otherRecipe);
    const Json fresh = snapshotOf(withRecipeSnapshot(switched, batch, *m_store));
    EXPECT_EQ(fresh.at("name"), "Czarna");

    // Clearing the recipe must also clear the snapshot that came along in the copied data.
    Json none = chosen;
    none["recipeId"] = "";
    EXPECT_EQ(withRecipeSnapshot(none, batch, *m_store).at("recipeSnapshot"), "");
}

TEST_F(TestRecordFormSnapshot, TheDropDownsOfferWhatTheMemberSees)
{
    Order order = productionOrder(QStringLiteral("o1"), 10);
    order.itemName = QStringLiteral("Brama");
    // The orders come from the list passed in, and unlike the recipes they get no leading empty
    // choice.
    const QList<ProductionChoice> orders = recordFormOptions("orderId", *m_store, {order});
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].label, QStringLiteral("ZL/2026/o1 • Brama"));
    const QList<ProductionChoice> recipes = recordFormOptions("recipeId", *m_store, {});
    // Two saved recipes and the leading choice with an empty value, which stands for no recipe,
    // make three.
    ASSERT_EQ(recipes.size(), 3);
    EXPECT_EQ(recipes[0].value, QString());
    EXPECT_EQ(recipes[0].label, QStringLiteral("Bez receptury"));
    EXPECT_EQ(recipes[2].label, QStringLiteral("Czarna / 2"));
    // The states need neither the store's recipes nor any orders. A field without a drop-down,
    // such as notes, gives an empty list.
    EXPECT_EQ(recordFormOptions("status", *m_store, {}).size(), 7);
    EXPECT_TRUE(recordFormOptions("notes", *m_store, {}).isEmpty());
}

TEST(TestRecordFormDraft, ThePickerStartsInsideItsRange)
{
    const Instant now = *Instant::fromLocalFields(2026, 5, 4, 11, 15);
    // The day is held between 1 January 2020 and 1 January 2100 while the time is kept: 2019-06-30
    // 14:20 starts at 2020-01-01 14:20. Text that is empty or not in the stored form takes both
    // day and time from now, so "04.05.2026" gives 11:15.
    const struct {
        QString text;
        QDate day;
        QTime time;
    } cases[] = {
        {QStringLiteral("2019-06-30T14:20:00.000"), QDate(2020, 1, 1), QTime(14, 20)},
        {QStringLiteral("2150-02-01T08:00:00.000"), QDate(2100, 1, 1), QTime(8, 0)},
        {QStringLiteral("2026-07-01T07:45:00.000"), QDate(2026, 7, 1), QTime(7, 45)},
        {QStringLiteral("04.05.2026"), QDate(2026, 5, 4), QTime(11, 15)},
        {QString(), QDate(2026, 5, 4), QTime(11, 15)},
    };
    for (const auto& row : cases) {
        const RecordFormPickerStart start = recordFormPickerStart(row.text, now);
        EXPECT_EQ(start.day, row.day) << row.text.toStdString();
        EXPECT_EQ(start.time, row.time) << row.text.toStdString();
    }
    // The picked day and time go back to the same form that the picker reads, with seconds and
    // milliseconds at zero.
    EXPECT_EQ(recordFormDateText(QDate(2026, 5, 4), QTime(9, 30)), QStringLiteral("2026-05-04T09:30:00.000"));
}

TEST(TestRecordFormDraft, TheSaveSaysWhatWentWrong)
{
    // The parameter is taken by its own type, so the exception pointer holds exactly that class;
    // the message is chosen by it.
    const auto textOf = [](auto error) { return recordFormErrorText(std::make_exception_ptr(error)); };
    EXPECT_EQ(textOf(FormatError(QStringLiteral("Wpisz nazwę."))), QStringLiteral("Wpisz nazwę."));
    EXPECT_EQ(textOf(StateError(QStringLiteral("Konfigurację zmienia właściciel."))),
              QStringLiteral("Konfigurację zmienia właściciel."));
    // The record already waits on the device: the form says what the centre's actions say of a failed write.
    EXPECT_EQ(textOf(FileError(QStringLiteral("nie można zapisać pliku"), QStringLiteral("/x"),
                               std::make_error_code(std::errc::no_space_on_device))),
              productionActionFailedText);
    // Other errors give a general sentence, and their own text, here "type", is not shown.
    EXPECT_EQ(textOf(std::runtime_error("type")), QStringLiteral("Nie udało się zapisać. Sprawdź pola."));
}

TEST(TestRecordFormDraft, AFormOpenedAgainForANewRecordGetsANewId)
{
    // Both drafts get identical inputs, so the differing ids cannot come from the kind, the time
    // or the member. A caller that needs a stable id must keep its draft and not open it again.
    const RecordFormDraft first = RecordFormDraft::open(QStringLiteral("shift"), std::nullopt, {}, inputsAt(may4));
    const RecordFormDraft second = RecordFormDraft::open(QStringLiteral("shift"), std::nullopt, {}, inputsAt(may4));
    EXPECT_NE(first.recordId(), second.recordId());
}

} // namespace
} // namespace tinctoria::test
