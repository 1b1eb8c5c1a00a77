/*
 * Runs validateProductionRecord over a table of cases, each describing one attempt to store a
 * record. The small builders make data that is complete for its kind, and a case then spoils one
 * value of it. Workshop supplies the stored records and orders that the rules look up, and
 * rightsOf turns a member into a set of rights. The single parameterised test expects either no
 * exception or one with an exact message, and the type of the exception tells a missing right
 * (StateError) from bad data (FormatError).
 */
#include "support/TestSupport.h"

#include "records/ProductionRules.h"

#include <cmath>
#include <limits>

namespace tinctoria {
namespace {

// With the default arguments nothing has been produced or released yet. The good and released
// counts are doubles so that a case can pass a fraction such as 2.5 and expect it to be refused.
Json batchData(const char* order, double quantity, const char* status, double good = 0, double released = 0)
{
    return Json{{"code", "P-1"},        {"orderId", order},     {"resourceId", "line"},
                {"quantity", quantity}, {"areaM2", 0},          {"plannedStart", "2026-05-04T08:00:00.000"},
                {"plannedMinutes", 60}, {"status", status},     {"plannedPowderKg", 0},
                {"actualPowderKg", 0},  {"actualMinutes", 0},   {"goodQty", good},
                {"reworkQty", 0},       {"scrapQty", 0},        {"releasedQty", released},
                {"recipeId", ""},       {"recipeSnapshot", ""}, {"notes", ""}};
}

// Takes the data by value and changes the copy, so data borrowed from the shared sample stays as
// it was. An existing key keeps its place and gets the new value.
Json with(Json data, const char* key, Json value)
{
    data[key] = std::move(value);
    return data;
}

// Null limits mean that none are set. The measurements and both limits are Json, not numbers, so
// that a case can pass a value of the wrong type, such as the text "70".
Json qualityData(const char* batch, const char* checkedAt, const char* outcome, Json measurements = Json::array(),
                 Json min = nullptr, Json max = nullptr)
{
    return Json{{"batchId", batch},
                {"inspector", "Ola"},
                {"checkedAt", checkedAt},
                {"measurements", std::move(measurements)},
                {"targetMin", std::move(min)},
                {"targetMax", std::move(max)},
                {"outcome", outcome},
                {"powderLot", ""},
                {"photoPath", ""},
                {"notes", ""}};
}

// The capacity is Json so that a case can pass it as text: 480 is accepted, "480" is not.
Json resourceData(Json capacity)
{
    return Json{{"name", "Linia 1"}, {"type", "line"},         {"manufacturer", ""},    {"model", ""},
                {"controller", ""},  {"protocol", ""},         {"endpoint", ""},        {"capacityMinutes", capacity},
                {"currentHours", 0}, {"serviceEveryHours", 0}, {"lastServiceHours", 0}, {"notes", ""}};
}

Json downtimeData(const char* start, const char* end)
{
    return Json{{"resourceId", "line"}, {"start", start}, {"end", end}, {"reason", ""}, {"notes", ""}};
}

// One workshop's records: a line; order o1 of 10 pieces with batches of 4 and 3 and a cancelled one of 5; order o2's
// released batch whose newest check is accepted; order o3's running batch whose newest check is not.
class Workshop : public ProductionRecordSource {
public:
    // These numbers are what the cases count on. Order o1 has 4 + 3 of its 10 pieces planned,
    // because the cancelled 5 do not count. A new batch of 3 therefore fits exactly, and one of 4
    // would make 11. Saving b4 again with 7 gives 3 + 7 = 10, which fits only if its stored 4 are
    // left out of the sum.
    Workshop()
    {
        add("line", "resource", resourceData(480));
        add("b4", "batch", batchData("o1", 4, "running"));
        add("b3", "batch", batchData("o1", 3, "planned"));
        add("b5", "batch", batchData("o1", 5, "cancelled"));
        add("rel", "batch", batchData("o2", 6, "released", 6, 6));
        // For this batch the older check is added first, while for "run" below the newer one comes
        // first. A rule that went by position in the list instead of by checkedAt would pick the
        // wrong check for one of the two.
        add("rel-old", "quality", qualityData("rel", "2026-05-01T10:00:00.000", "rework"));
        add("rel-new", "quality", qualityData("rel", "2026-05-02T10:00:00.000", "accepted"));
        // All 5 pieces are good and none is released. Raising the released count to 2 is refused,
        // since the check of 3 May says rework even though the one of 2 May was accepted. Leaving
        // the count at 0 needs no check.
        add("run", "batch", batchData("o3", 5, "running", 5, 0));
        add("run-new", "quality", qualityData("run", "2026-05-03T08:00:00.000", "rework"));
        add("run-old", "quality", qualityData("run", "2026-05-02T08:00:00.000", "accepted"));
        // Each order's quantity equals or exceeds the sum of its batches that are not cancelled: 7
        // of 10, 6 of 6 and 5 of 5. The stored state therefore breaks no quantity rule by itself.
        for (const auto& [id, quantity] : {std::pair{"o1", 10}, {"o2", 6}, {"o3", 5}}) {
            Order order;
            order.id = QString::fromLatin1(id);
            order.quantity = quantity;
            m_orders.append(order);
        }
    }

    const QList<ProductionRecord>& allRecords() const override { return m_records; }
    // The pointer leads into m_records and stays valid because the list is filled only in the
    // constructor. An unknown id gives null.
    const ProductionRecord* findRecord(const QString& id) const override
    {
        for (const ProductionRecord& record : m_records) {
            if (record.id() == id)
                return &record;
        }
        return nullptr;
    }
    // Returns a copy of the order, or nothing for an unknown id such as the o9 in the cases.
    std::optional<Order> findOrder(const QString& id) const override
    {
        for (const Order& order : m_orders) {
            if (order.id == id)
                return order;
        }
        return std::nullopt;
    }
    // The id must be one that the constructor added, because the result of findRecord is
    // dereferenced without a check. The reference lives as long as this Workshop.
    const Json& dataOf(const char* id) const { return findRecord(QString::fromLatin1(id))->data(); }

private:
    void add(const char* id, const char* kind, Json data)
    {
        m_records.append(ProductionRecord(QString::fromLatin1(id), QString::fromLatin1(kind), std::move(data), 1, 1));
    }

    QList<ProductionRecord> m_records;
    QList<Order> m_orders;
};

enum class Member { Owner, Editor, EditorWithoutOrders, EditorWithoutPrices, Reader };

// The flags are positional: owner, editing production, editing orders, seeing prices. This order
// has to match the members of ProductionRights. All four are plain true or false, so a swapped
// pair would still compile and would only show as cases refused with the wrong message.
ProductionRights rightsOf(Member member)
{
    switch (member) {
    case Member::Owner:
        return {true, true, true, true};
    case Member::Editor:
        return {false, true, true, true};
    case Member::EditorWithoutOrders:
        return {false, true, false, true};
    case Member::EditorWithoutPrices:
        return {false, true, true, false};
    case Member::Reader:
        return {false, false, true, true};
    }
    return {};
}

// Tells which exception type a refused case expects: Right for a StateError, Data for a
// FormatError.
enum class Refusal { None, Right, Data };

// The defaults describe the commonest case, an owner storing a new record. A null id means that
// the record is new; otherwise it names the stored record being changed. A case that expects a
// missing right has to set refusal itself, because Data is the default.
struct RuleCase {
    const char* name;
    const char* kind;
    Json data;
    const char* id = nullptr;
    Member member = Member::Owner;
    const char* message = nullptr; // none: the record may be stored
    Refusal refusal = Refusal::Data;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails,
// instead of the raw bytes of the structure.
void PrintTo(const RuleCase& rule, std::ostream* os) { *os << rule.name; }

class TestProductionRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TestProductionRules, Checks)
{
    const RuleCase& rule = GetParam();
    // Every case gets a Workshop of its own, with the same content as the one the table borrows
    // data from. That is why the released batch "rel" can be saved unchanged: its data equals what
    // is stored here.
    const Workshop workshop;
    const std::optional<QString> id = rule.id ? std::optional<QString>(QString::fromLatin1(rule.id)) : std::nullopt;
    const auto check = [&] {
        validateProductionRecord(QString::fromLatin1(rule.kind), rule.data, id, rightsOf(rule.member), workshop);
    };
    if (!rule.message) {
        EXPECT_NO_THROW(check());
        return;
    }
    // Three outcomes are told apart. Without an exception the case fails as "stored"; with either
    // expected type both the text and the kind of refusal are compared, so the right message in
    // the wrong exception still fails. An exception of another type leaves the test and is
    // reported by GoogleTest.
    try {
        check();
        ADD_FAILURE() << "stored, expected: " << rule.message;
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(rule.message));
        EXPECT_EQ(rule.refusal, Refusal::Right) << "a right is refused with a StateError";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(rule.message));
        EXPECT_EQ(rule.refusal, Refusal::Data) << "data is refused with a FormatError";
    }
}

// Must stay above ruleCases, whose entries copy data out of it while they are being initialised.
// Within one source file such objects are initialised in the order of their definition.
const Workshop sample;

// Many cases come in pairs around a limit: 1440 minutes pass and 1441 do not, a downtime of one
// minute passes and one of no length does not. The cases for rights pass an empty object, which
// shows that rights and kind are judged before the fields. Measurements of 60 and 80 against
// limits of 70 to 90 are refused only when the outcome is accepted; the same values may be stored
// as rework.
const RuleCase ruleCases[] = {
    // Rights come first, in their order.
    {"ReaderCannotWrite", "shift", Json::object(), nullptr, Member::Reader, "Brak dostępu do edycji Centrum produkcji.",
     Refusal::Right},
    {"UnknownKind", "invoice", Json::object(), nullptr, Member::Owner, "Nieznany rodzaj zapisu."},
    {"ConfigurationIsTheOwners", "recipe", Json::object(), nullptr, Member::Editor, "Konfigurację zmienia właściciel.",
     Refusal::Right},
    {"BatchNeedsOrderEditing", "batch", batchData("o1", 3, "planned"), nullptr, Member::EditorWithoutOrders,
     "Do zmiany partii, jakości lub kosztu potrzebne jest także uprawnienie do edycji zleceń.", Refusal::Right},
    {"ShiftNeedsNoOrderEditing", "shift",
     Json{{"day", "2026-05-04T06:00:00.000"}, {"name", "Ranna"}, {"author", "Ola"}}, nullptr,
     Member::EditorWithoutOrders},
    {"CostNeedsPrices", "cost", Json{{"batchId", "b4"}, {"plannedCost", 10}, {"actualCost", 0}}, nullptr,
     Member::EditorWithoutPrices, "Brak dostępu do kosztów.", Refusal::Right},
    {"CostWithPrices", "cost", Json{{"batchId", "b4"}, {"plannedCost", 10}, {"actualCost", 0}}, nullptr,
     Member::Editor},
    // The whole map.
    {"InfiniteNumber", "shift", Json{{"x", std::numeric_limits<double>::infinity()}}, nullptr, Member::Owner,
     "Liczby muszą być skończone."},
    {"TooLong", "shift", Json{{"notes", std::string(30000, 'a')}}, nullptr, Member::Owner, "Opis jest zbyt długi."},
    // Stations.
    {"Capacity1440", "resource", resourceData(1440)},
    {"Capacity1441", "resource", resourceData(1441), nullptr, Member::Owner, "Doba ma najwyżej 1440 minut."},
    {"CapacityZero", "resource", resourceData(0), nullptr, Member::Owner, "Nieprawidłowa wartość: capacityMinutes"},
    {"CapacityAsText", "resource", resourceData("480"), nullptr, Member::Owner,
     "Nieprawidłowa wartość: capacityMinutes"},
    {"ResourceWithoutName", "resource", with(resourceData(480), "name", "  "), nullptr, Member::Owner, "Wpisz nazwę."},
    // Batches against their order.
    {"BatchFitsTheOrder", "batch", batchData("o1", 3, "planned")},
    {"BatchExceedsTheOrder", "batch", batchData("o1", 4, "planned"), nullptr, Member::Owner,
     "Suma partii przekracza ilość zlecenia."},
    {"CancelledBatchOfAnySize", "batch", batchData("o1", 50, "cancelled")},
    {"ChangedBatchCountsItselfOnce", "batch", batchData("o1", 7, "running"), "b4"},
    {"UnknownOrder", "batch", batchData("o9", 1, "planned"), nullptr, Member::Owner, "Wybierz dostępne zlecenie."},
    {"StationMustBeAResource", "batch", with(batchData("o1", 1, "planned"), "resourceId", "b4"), nullptr, Member::Owner,
     "Wybierz stanowisko lub linię."},
    {"FractionalQuantity", "batch", batchData("o1", 2.5, "planned"), nullptr, Member::Owner,
     "Ilość sztuk musi być całkowita."},
    // The batch of 4 pieces saved again with its quantity written as a decimal.
    {"QuantityFourPointZeroIsWhole", "batch", batchData("o1", 4.0, "running"), "b4"},
    {"FractionalGoodPieces", "batch", batchData("o1", 3, "running", 2.5), nullptr, Member::Owner,
     "Liczba sztuk musi być całkowita."},
    {"UnparsedStart", "batch", with(batchData("o1", 1, "planned"), "plannedStart", "04.05.2026"), nullptr,
     Member::Owner, "Wybierz termin."},
    {"UnknownStage", "batch", batchData("o1", 1, "painted"), nullptr, Member::Owner, "Nieprawidłowy etap partii."},
    {"ResultsAboveQuantity", "batch", batchData("o1", 3, "running", 4), nullptr, Member::Owner,
     "Wyniki przekraczają ilość partii."},
    {"DoneWithPiecesMissing", "batch", batchData("o1", 3, "done", 2), nullptr, Member::Owner,
     "Przed zakończeniem rozlicz wszystkie sztuki."},
    {"ReleasedWithGoodPiecesKept", "batch", batchData("o1", 3, "released", 3, 2), nullptr, Member::Owner,
     "Przed zamknięciem partii wydaj wszystkie dobre sztuki i rozlicz poprawki."},
    {"NewBatchReleasedAtOnce", "batch", batchData("o1", 3, "released", 3, 3), nullptr, Member::Owner,
     "Przed wydaniem zapisz pozytywną kontrolę jakości."},
    {"RaisingReleasedNeedsTheNewestCheckAccepted", "batch", batchData("o3", 5, "running", 5, 2), "run", Member::Owner,
     "Przed wydaniem zapisz pozytywną kontrolę jakości."},
    {"KeepingReleasedNeedsNoCheck", "batch", with(batchData("o3", 5, "running", 5, 0), "notes", "x"), "run"},
    {"ReleasedBatchSavedUnchanged", "batch", sample.dataOf("rel"), "rel"},
    {"ReleasedBatchChanged", "batch", with(sample.dataOf("rel"), "notes", "poprawka"), "rel", Member::Owner,
     "Wydana partia jest zamknięta. Utwórz zapis poprawki."},
    // Quality checks.
    {"AcceptedOutsideTheLimits", "quality",
     qualityData("b4", "2026-05-04T09:00:00.000", "accepted", Json::array({60, 80}), 70, 90), nullptr, Member::Owner,
     "Pomiar poza zakresem. Zmień wynik lub sprawdź wymagania."},
    {"ReworkOutsideTheLimits", "quality",
     qualityData("b4", "2026-05-04T09:00:00.000", "rework", Json::array({60, 80}), 70, 90)},
    {"AcceptedWithinTheLimits", "quality",
     qualityData("b4", "2026-05-04T09:00:00.000", "accepted", Json::array({75, 80.5}), 70, 90)},
    {"NegativeMeasurement", "quality", qualityData("b4", "2026-05-04T09:00:00.000", "rework", Json::array({60, -1})),
     nullptr, Member::Owner, "Nieprawidłowy pomiar grubości."},
    {"MinimumAboveMaximum", "quality", qualityData("b4", "2026-05-04T09:00:00.000", "hold", Json::array(), 90, 70),
     nullptr, Member::Owner, "Minimum przekracza maksimum."},
    {"LimitAsText", "quality", qualityData("b4", "2026-05-04T09:00:00.000", "hold", Json::array(), "70"), nullptr,
     Member::Owner, "Nieprawidłowa wartość: targetMin"},
    {"MeasurementsNotAList", "quality", qualityData("b4", "2026-05-04T09:00:00.000", "hold", "60; 80"), nullptr,
     Member::Owner, "Nieprawidłowa wartość: measurements"},
    {"CheckOfNoBatch", "quality", qualityData("line", "2026-05-04T09:00:00.000", "hold"), nullptr, Member::Owner,
     "Wybierz partię."},
    {"CheckWithoutInspector", "quality", with(qualityData("b4", "2026-05-04T09:00:00.000", "hold"), "inspector", " "),
     nullptr, Member::Owner, "Wpisz osobę kontrolującą."},
    // Downtime, shifts, recipes, maintenance.
    {"DowntimeEndingAtItsStart", "downtime", downtimeData("2026-05-04T10:00:00.000", "2026-05-04T10:00:00.000"),
     nullptr, Member::Owner, "Koniec postoju musi być po początku."},
    {"DowntimeOfAMinute", "downtime", downtimeData("2026-05-04T10:00:00.000", "2026-05-04T10:01:00.000")},
    {"ShiftWithoutAuthor", "shift", Json{{"day", "2026-05-04T06:00:00.000"}, {"name", "Ranna"}}, nullptr, Member::Owner,
     "Wpisz datę, zmianę i autora raportu."},
    {"RecipeWithoutInstructions", "recipe", Json{{"name", "RAL 9005"}, {"version", "1"}, {"approvedBy", "Ola"}},
     nullptr, Member::Owner, "Podaj wersję, instrukcję oraz osobę zatwierdzającą."},
    {"MaintenanceOfNoStation", "maintenance",
     Json{{"resourceId", ""}, {"name", "Filtry"}, {"dueAt", "2026-06-01T08:00:00.000"}, {"dueHours", 0}}, nullptr,
     Member::Owner, "Wybierz stanowisko i wpisz czynność serwisową."},
    {"MaintenanceWithoutDate", "maintenance",
     Json{{"resourceId", "line"}, {"name", "Filtry"}, {"dueAt", ""}, {"dueHours", 250}}, nullptr, Member::Owner,
     "Wybierz termin przeglądu."},
};

// The case name becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, TestProductionRules, ::testing::ValuesIn(ruleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tinctoria
