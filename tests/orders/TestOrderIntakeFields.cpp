// What the intake fields accept: the weight, the pieces, the element dialog's fields and the lines the items
// section and the deadline card show.

#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "orders/IntakeNumbers.h"
#include "orders/NewOrderForm.h"
#include "orders/OrderIntakeTexts.h"
#include "orders/OrderItemInput.h"
#include "orders/OrderWeight.h"

namespace tinctoria::test {
namespace {

// There are two refusals: this one for text that is not a plain number with up to three decimals,
// the next for a well-formed number outside the range.
const QString weightShape = QStringLiteral("Podaj wagę w kg, maks. 3 miejsca po przecinku.");
const QString weightRange = QStringLiteral("Podaj wagę od 0 do 999999,999 kg.");

// A row with a message is a refused text. A row with neither message nor kilograms is a blank
// field, which is accepted and means that no weight was given.
struct WeightCase {
    const char* text;
    std::optional<QString> message;
    std::optional<double> kg;
};

TEST(TestOrderIntakeFields, WeightTextsGiveTheirMessageOrTheirKilograms)
{
    // Blank text gives no weight, while "0" gives a real weight of 0.0, so the two must stay
    // distinct. Comma and point both work as the decimal separator. A minus sign already breaks
    // the shape, so "-3" gets the shape message and not the range one. "1000000" has the right
    // shape but lies above 999999.999, so it gets the range message.
    const WeightCase cases[] = {
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"0", std::nullopt, 0.0},
        {"12,345", std::nullopt, 12.345},
        {"12.345", std::nullopt, 12.345},
        {" 7 ", std::nullopt, 7.0},
        {"999999,999", std::nullopt, 999999.999},
        {"12,3456", weightShape, std::nullopt},
        {"abc", weightShape, std::nullopt},
        {"-3", weightShape, std::nullopt},
        {"-1", weightShape, std::nullopt},
        {"1e3", weightShape, std::nullopt},
        {"12,", weightShape, std::nullopt},
        {"1000000", weightRange, std::nullopt},
    };
    for (const WeightCase& row : cases) {
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(row.text);
        EXPECT_EQ(validateWeightKg(text), row.message);
        // The validator and the parser must agree on each text: what the field refuses must also
        // throw when parsed, with the same message, and what it accepts must parse.
        if (row.message) {
            try {
                parseWeightKg(text);
                // Reached only if parseWeightKg did not throw. Without this line a parser that
                // quietly accepts a refused text would pass the test.
                ADD_FAILURE() << "parsed a weight that the field refuses";
            } catch (const FormatError& error) {
                EXPECT_EQ(error.message(), *row.message);
            }
        } else {
            EXPECT_EQ(parseWeightKg(text), row.kg);
        }
    }
}

TEST(TestOrderIntakeFields, QuantityIsAWholeNumberAboveZero)
{
    // Surrounding spaces and a plus sign are accepted, and a negative number comes back as it is.
    // Text that is not a whole number gives 0, even "2.0". So does "99999999999999999999", which
    // does not fit in 64 bits. 3000000000 does fit, so it is returned in full although it is too
    // large for a piece count.
    const std::pair<const char*, qint64> cases[] = {
        {"1", 1},
        {" 12 ", 12},
        {"+4", 4},
        {"0", 0},
        {"-3", -3},
        {"abc", 0},
        {"1e3", 0},
        {"12,3456", 0},
        {"2.0", 0},
        {"", 0},
        {"99999999999999999999", 0},
        {"2147483647", 2147483647},
        {"3000000000", 3000000000},
    };
    for (const auto& [text, pieces] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(wholeNumberOrZero(QString::fromUtf8(text)), pieces);
        // The server keeps a piece count in a 4-byte integer.
        EXPECT_EQ(isPieceCountText(QString::fromUtf8(text)), pieces > 0 && pieces <= 2147483647);
    }

    // The form shows "Minimum 1" for every one of them once the save was pressed, and nothing before.
    NewOrderForm form;
    for (const char* text : {"12,3456", "abc", "-3", "1e3", ""}) {
        form.quantity = QString::fromUtf8(text);
        // The same form serves every pass and the previous one left showErrors on, so it has to be
        // switched off again before the silent state is checked.
        form.showErrors = false;
        EXPECT_EQ(form.quantityError(), std::nullopt) << text;
        form.showErrors = true;
        EXPECT_EQ(form.quantityError(), QStringLiteral("Minimum 1")) << text;
    }
    // showErrors is still true from the last pass of the loop. The upper limit has its own
    // message, so a count that is too large is not reported as being below the minimum.
    form.quantity = QStringLiteral("3000000000");
    EXPECT_EQ(form.quantityError(), QStringLiteral("Maksymalnie 2147483647"));
    form.quantity = QStringLiteral("3");
    EXPECT_EQ(form.quantityError(), std::nullopt);
}

TEST(TestOrderIntakeFields, ElementDialogFieldsAndTheElementTheyGive)
{
    // The item carries a non-default value in each field that editing either keeps or resets, so
    // that the two outcomes can be told apart below.
    OrderItem edited;
    edited.id = QStringLiteral("item-7");
    edited.name = QStringLiteral("Felgi");
    edited.quantity = 4;
    edited.areaM2 = 12.5;
    edited.ralColor = QStringLiteral("RAL 9005");
    edited.shape = QStringLiteral("cylinder");
    edited.finish = QStringLiteral("mat");
    edited.material = QStringLiteral("aluminium");

    // With no item to edit, the dialog starts with one piece and an empty area. Its submitted flag
    // is still off, which keeps the missing name from being reported.
    const OrderItemInput fresh = OrderItemInput::from(std::nullopt);
    EXPECT_EQ(fresh.quantity, QStringLiteral("1"));
    EXPECT_TRUE(fresh.area.isEmpty());
    EXPECT_EQ(fresh.nameError(), std::nullopt); // nothing shows before the first press

    // Editing keeps the id, the colour and (with the area field absent) the area; shape, finish and material reset.
    const OrderItemInput input = OrderItemInput::from(edited);
    EXPECT_EQ(input.area, QStringLiteral("12.5"));
    // The edited item is passed in again because the id and the colour are taken from it. The
    // input is const, so asking for a result does not mark it as submitted.
    const std::optional<OrderItem> kept = input.result(edited);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->id, QStringLiteral("item-7"));
    EXPECT_EQ(kept->ralColor, QStringLiteral("RAL 9005"));
    EXPECT_DOUBLE_EQ(kept->areaM2, 12.5);
    EXPECT_EQ(kept->shape, QStringLiteral("manual"));
    EXPECT_TRUE(kept->finish.isEmpty());
    EXPECT_TRUE(kept->material.isEmpty());

    // areaM2 is compared only in accepted rows and error only in refused ones, so the other value
    // in a row is a filler.
    struct Row {
        const char* name;
        const char* quantity;
        const char* area;
        bool accepted;
        double areaM2;
        const char* error;
    };
    // An empty area is accepted and stored as 0.0, while a negative one is refused. A name of
    // spaces counts as missing. "0" and "abc" share one message because both read as zero, and a
    // count above 2147483647 has a message of its own.
    const Row rows[] = {
        {"Furtka", "2", "2,5", true, 2.5, nullptr},
        {"Furtka", "2", "", true, 0.0, nullptr},
        {"  ", "2", "", false, 0.0, "Podaj nazwę"},
        {"Furtka", "0", "", false, 0.0, "Podaj co najmniej 1 sztukę"},
        {"Furtka", "abc", "", false, 0.0, "Podaj co najmniej 1 sztukę"},
        {"Furtka", "2147483647", "", true, 0.0, nullptr},
        {"Furtka", "3000000000", "", false, 0.0, "Liczba sztuk musi wynosić od 1 do 2147483647."},
        {"Furtka", "2", "-1", false, 0.0, "Podaj poprawną powierzchnię lub pozostaw puste"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quantity);
        OrderItemInput typed;
        typed.name = QString::fromUtf8(row.name);
        typed.quantity = QString::fromUtf8(row.quantity);
        typed.area = QString::fromUtf8(row.area);
        // The error getters stay silent until the input is submitted, so the flag must be set
        // before the refused rows look for their message.
        typed.submitted = true;
        const std::optional<OrderItem> item = typed.result(std::nullopt);
        EXPECT_EQ(item.has_value(), row.accepted);
        if (item) {
            EXPECT_DOUBLE_EQ(item->areaM2, row.areaM2);
            // No existing item was passed to result(), so there is no id to carry over and the new
            // element leaves the dialog without one.
            EXPECT_TRUE(item->id.isEmpty());
            EXPECT_EQ(item->name, QStringLiteral("Furtka"));
        } else {
            // The three getters are gathered into one list, with an empty string where a field has
            // no error. The check therefore asks whether the expected message is shown, not which
            // field shows it.
            const QStringList errors = {typed.nameError().value_or(QString()),
                                        typed.quantityError().value_or(QString()),
                                        typed.areaError().value_or(QString())};
            EXPECT_TRUE(errors.contains(QString::fromUtf8(row.error))) << errors.join(u'|').toStdString();
        }
    }
}

TEST(TestOrderIntakeFields, ItemsSectionLines)
{
    OrderItem gate;
    gate.name = QStringLiteral("Furtka");
    gate.quantity = 2;
    gate.areaM2 = 3.456;
    OrderItem noArea = gate;
    noArea.areaM2 = 0.0;

    // The area is the total for the line, rounded to two decimals: 3.456 becomes 3.46 and is not
    // multiplied by the two pieces. An area of zero counts as not yet filled in, and with the flag
    // off the area part is left out altogether.
    EXPECT_EQ(furtherItemLine(gate, true), QStringLiteral("2 szt. • 3.46 m² łącznie"));
    EXPECT_EQ(furtherItemLine(noArea, true), QStringLiteral("2 szt. • powierzchnia do uzupełnienia"));
    EXPECT_EQ(furtherItemLine(noArea, false), QStringLiteral("2 szt."));
    // The first argument counts the items beyond the main one, so 2 gives three positions and 1
    // gives two. The pieces and the area are printed as passed in.
    EXPECT_EQ(itemsTotalLine(2, 7, 10.5, true), QStringLiteral("Razem: 3 pozycje • 7 szt. • 10.50 m²"));
    EXPECT_EQ(itemsTotalLine(1, 8, 10.5, false), QStringLiteral("Razem: 2 pozycje • 8 szt."));
    EXPECT_EQ(itemsPricingNote(true),
              QStringLiteral("Wycena według łącznej liczby sztuk. Jedna stawka malowania dla wszystkich pozycji."));
    EXPECT_EQ(itemsPricingNote(false),
              QStringLiteral("Wycena według sumy powierzchni. Jedna stawka malowania dla wszystkich pozycji."));
}

TEST(TestOrderIntakeFields, DeadlineDistanceCountsCalendarDaysAndThePickerStaysInItsRange)
{
    LocalZone zone;
    // The time is late in the evening on purpose. The deadline at 00:05 on 28 March is only 35
    // minutes away but must read as tomorrow, and 00:00 on 27 March is long past but still reads
    // as today.
    const Instant now = localAt(2026, 3, 27, 23, 30); // summer time starts on 29 March
    EXPECT_EQ(deadlineDistanceText(localAt(2026, 3, 26, 8), now), QStringLiteral("Po terminie o 1 dni"));
    EXPECT_EQ(deadlineDistanceText(localAt(2026, 3, 27, 0), now), QStringLiteral("Termin dzisiaj"));
    EXPECT_EQ(deadlineDistanceText(localAt(2026, 3, 28, 0, 5), now), QStringLiteral("Termin jutro"));
    // Less than four full days pass until then, because one hour is lost to the clock change, yet
    // five calendar days are counted. Dividing elapsed hours by 24 would give a smaller number.
    EXPECT_EQ(deadlineDistanceText(localAt(2026, 4, 1, 0), now), QStringLiteral("Termin za 5 dni"));
    // 22:30 UTC on 1 April is already 00:30 on 2 April in local summer time, so the distance is
    // six days and not five. The instant has to be turned into a local date before days are
    // counted.
    EXPECT_EQ(deadlineDistanceText(utcAt("2026-04-01T22:30:00Z"), now), QStringLiteral("Termin za 6 dni"));

    // The picker runs from today to 730 days later, and the initial day is clamped into that
    // range. A 2029 deadline opens on the last day, a January one on today, and 2 May 2026 lies
    // inside and stays as it is.
    const DeadlinePickerRange far = deadlinePickerRange(localAt(2029, 3, 27, 12), now);
    EXPECT_EQ(far.first, QDate(2026, 3, 27));
    EXPECT_EQ(far.last, QDate(2026, 3, 27).addDays(730));
    EXPECT_EQ(far.initial, far.last);
    EXPECT_EQ(deadlinePickerRange(localAt(2026, 1, 2), now).initial, QDate(2026, 3, 27));
    EXPECT_EQ(deadlinePickerRange(localAt(2026, 5, 2, 9), now).initial, QDate(2026, 5, 2));

    // Seven days later keeps the time of day across the change to summer time.
    const Instant week = addLocalDays(now, 7);
    EXPECT_EQ(week.toDateTime().date(), QDate(2026, 4, 3));
    EXPECT_EQ(week.toDateTime().time(), QTime(23, 30));
}

} // namespace
} // namespace tinctoria::test
