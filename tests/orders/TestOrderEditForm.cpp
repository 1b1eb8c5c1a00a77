// The order edit dialog's state without a screen: starting values, control rules, the checks of a save and the
// values handed to the store, and the deadline picker's days.

#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "orders/OrderEditForm.h"
#include "orders/OrderWeight.h"
#include "records/Order.h"
#include "records/Powder.h"
#include "store/WorkshopData.h"

namespace tinctoria::test {
namespace {

// Stock is a plentiful 10 kg for each paint; the primer flag and the category are what decide
// which layer a paint may serve.
Powder paint(const QString& id, bool primer, PaintCategory category)
{
    Powder powder;
    powder.id = id;
    powder.name = QStringLiteral("Farba ") + id;
    powder.ralColor = QStringLiteral("RAL 9005");
    powder.quantityKg = 10.0;
    powder.isPrimer = primer;
    powder.category = category;
    return powder;
}

// Holds one paint for each layer: a topcoat, a primer and a clear coat. A form can keep a chosen
// paint only if its id is found here and its kind suits the layer.
WorkshopData editFormWorkshop()
{
    WorkshopData data;
    data.powders = {paint(QStringLiteral("top"), false, PaintCategory::powder),
                    paint(QStringLiteral("primer"), true, PaintCategory::powder),
                    paint(QStringLiteral("klar"), false, PaintCategory::clearcoat)};
    return data;
}

// A dated customer order with a reserved topcoat and no prices. Tests that need prices, other
// layers or no deadline set that on their own copy.
Order gate()
{
    Order order;
    order.id = QStringLiteral("o-1");
    order.number = QStringLiteral("ZL/2026/0007");
    order.customerId = QStringLiteral("c-1");
    order.quantity = 2;
    order.areaM2 = 4.0;
    order.receivedAt = Instant::fromLocalFields(2026, 3, 10).value();
    order.dueAt = Instant::fromLocalFields(2026, 3, 20, 15).value();
    order.reservedPowderId = QStringLiteral("top");
    return order;
}

TEST(OrderEditForm, StartsFromTheOrderKeepingOnlyPaintsTheStockStillHolds)
{
    Order order = gate();
    order.paintingPricePerM2 = 45.5;
    order.weightKg = 12.5;
    order.requiresPrimer = true;
    // No paint in the workshop has this id, so the form must start without a primer choice instead
    // of carrying a dead reference.
    order.primerPowderId = QStringLiteral("gone");
    order.requiresClearcoat = true;
    order.clearcoatPowderId = QStringLiteral("top"); // not a clear coat
    // Both an hourly rate and a price per m² are stored; billing by the hour makes the form show
    // 120.00 and not 30.00.
    order.sandblastingBillingMode = QStringLiteral("hour");
    order.sandblastingHourlyRate = 120.0;
    order.sandblastingPricePerM2 = 30.0;

    const OrderEditForm form = orderEditFormFor(order, editFormWorkshop());
    EXPECT_TRUE(form.hasPrices);
    EXPECT_EQ(form.paintingPriceText, QStringLiteral("45.50"));
    EXPECT_EQ(form.primerPriceText, QString()); // 0 stays empty
    EXPECT_EQ(form.sandblastingRateText, QStringLiteral("120.00"));
    // Weight starts with a decimal comma and no padding, unlike the price texts, which have a
    // point and two decimals.
    EXPECT_EQ(form.weightText, QStringLiteral("12,5"));
    EXPECT_EQ(form.topcoatPowderId, QStringLiteral("top"));
    EXPECT_EQ(form.primerPowderId, std::nullopt);
    EXPECT_EQ(form.clearcoatPowderId, std::nullopt);
    EXPECT_EQ(form.dueAt, order.dueAt);

    const OrderEditForm bare = orderEditFormFor(gate(), editFormWorkshop());
    EXPECT_FALSE(bare.hasPrices);
    EXPECT_EQ(bare.weightText, QString());
}

TEST(OrderEditForm, LayoutHidesSectionsTheOrderDoesNotUseUntilTheFullForm)
{
    WorkshopData data = editFormWorkshop();
    // Preferences switch these sections off, but a section the order already uses stays visible,
    // so its stored values are not hidden from the user.
    data.orderFormPreferences.pricing = false;
    data.orderFormPreferences.deadline = false;
    data.orderFormPreferences.sandblasting = false;
    Order order = gate();
    // The deadline section takes the order into account, so the date is removed to test the hidden
    // case.
    order.dueAt.reset();
    OrderEditForm form = orderEditFormFor(order, data);
    EXPECT_TRUE(form.showsFullFormButton());
    EXPECT_FALSE(form.showsPrices());
    EXPECT_FALSE(form.showsDeadline(order));
    EXPECT_FALSE(form.showsSandblasting(order));

    order.paintingPricePerItem = 10.0;
    order.requiresSandblasting = true;
    // A second form is needed because showsPrices() takes no order and can judge only by what the
    // form copied when it was built. showsSandblasting gets the order passed in.
    const OrderEditForm priced = orderEditFormFor(order, data);
    EXPECT_TRUE(priced.showsPrices());
    EXPECT_TRUE(priced.showsSandblasting(order));

    // The full form overrides the preferences: prices and deadline appear although this form has
    // no price and the order is still undated. The button then has nothing left to reveal and
    // disappears.
    form.showFullForm();
    EXPECT_FALSE(form.showsFullFormButton());
    EXPECT_TRUE(form.showsPrices());
    EXPECT_TRUE(form.showsDeadline(order));
}

TEST(OrderEditForm, ModeChangesEmptyLayerPricesAndColourOffForgetsThePaint)
{
    OrderEditForm form = orderEditFormFor(gate(), editFormWorkshop());
    form.paintingPriceText = QStringLiteral("40");
    // A price per m² would mean something else as a price per item, so changing the mode empties
    // the text and the user has to enter it again.
    form.setPaintingMode(QStringLiteral("item"));
    EXPECT_EQ(form.paintingPriceText, QString());
    form.primerPriceText = QStringLiteral("5");
    form.setPrimerMode(form.primerMode); // the same mode keeps the text
    EXPECT_EQ(form.primerPriceText, QStringLiteral("5"));
    form.setPrimerMode(QStringLiteral("item"));
    EXPECT_EQ(form.primerPriceText, QString());
    // The form started with "top" from the order's reservation; switching colour off must drop it,
    // or a paint would stay chosen for a layer that is not painted.
    form.setColourPainting(false);
    EXPECT_EQ(form.topcoatPowderId, std::nullopt);
}

TEST(OrderEditForm, SaveStopsAtTheFirstFailedCheck)
{
    struct Row {
        const char* name;
        std::function<void(OrderEditForm&)> change;
        OrderEditSubmission::Stop stop;
    };
    // Each row spoils one thing in an otherwise valid form, so the stop names the check that
    // caught it. The last two rows show that texts not in use are not read: a primer price while
    // primer is off, and hours while sandblasting is billed per m². The same "dwie" stops the save
    // once billing is by the hour.
    const std::vector<Row> rows{
        {"weight with four decimals", [](OrderEditForm& f) { f.weightText = QStringLiteral("1,2345"); },
         OrderEditSubmission::Stop::weight},
        {"walk-in without phone",
         [](OrderEditForm& f) {
             f.walkIn = true;
             f.walkInName = QStringLiteral("Adam");
             // Spaces alone count as no phone number.
             f.walkInPhone = QStringLiteral("   ");
         },
         OrderEditSubmission::Stop::walkIn},
        {"negative primer price",
         [](OrderEditForm& f) {
             f.primerOn = true;
             f.primerPriceText = QStringLiteral("-5");
         },
         OrderEditSubmission::Stop::amounts},
        {"hours of an hourly service",
         [](OrderEditForm& f) {
             f.sandblastingOn = true;
             f.sandblastingMode = QStringLiteral("hour");
             f.sandblastingHoursText = QStringLiteral("dwie");
         },
         OrderEditSubmission::Stop::amounts},
        {"unreadable primer price while primer is off",
         [](OrderEditForm& f) { f.primerPriceText = QStringLiteral("abc"); }, OrderEditSubmission::Stop::none},
        {"hours text of a service billed per m²",
         [](OrderEditForm& f) {
             f.sandblastingOn = true;
             f.sandblastingHoursText = QStringLiteral("dwie");
         },
         OrderEditSubmission::Stop::none},
    };
    for (const Row& row : rows) {
        OrderEditForm form = orderEditFormFor(gate(), editFormWorkshop());
        row.change(form);
        EXPECT_EQ(submitOrderEdit(form, gate(), 1.0).stop, row.stop) << row.name;
        // Trying to save turns on the display of weight errors even when the weight is fine and
        // the save passes, so later typing is judged at once.
        EXPECT_TRUE(form.weightErrorShown) << row.name;
    }
}

TEST(OrderEditForm, SavedValuesFollowTheModesAndSwitches)
{
    Order order = gate();
    // The order's old weight differs from the text entered below, so the saved 12.5 can only come
    // from the form.
    order.weightKg = 3.0;
    OrderEditForm form = orderEditFormFor(order, editFormWorkshop());
    form.weightText = QStringLiteral("12,5");
    // The painting mode is left as the form began, per m², so 40.5 goes to that price and the
    // price per item is saved as 0.
    form.paintingPriceText = QStringLiteral("40,5");
    form.sandblastingOn = true;
    // Billing by the hour fills the rate and the hours and leaves the price per m² at 0. Texts
    // typed with a decimal comma are read as numbers: "1,5" becomes 1.5.
    form.sandblastingMode = QStringLiteral("hour");
    form.sandblastingRateText = QStringLiteral("100");
    form.sandblastingHoursText = QStringLiteral("1,5");
    form.primerOn = false;
    form.primerPowderId = QStringLiteral("primer"); // kept in the form, not saved while off
    form.clearcoatOn = true;
    form.clearcoatPowderId = QStringLiteral("klar");
    // Set directly on the field instead of through a setter, so nothing is emptied; the price text
    // follows on the next line anyway.
    form.clearcoatMode = QStringLiteral("item");
    form.clearcoatPriceText = QStringLiteral("7");
    form.notesText = QStringLiteral("  Ostrożnie  ");

    // The last argument is the paint amount in kg. It is saved for each layer that is in use with
    // a paint chosen, here topcoat and clear coat, and stays 0 for the primer that is off.
    const OrderEditSubmission out = submitOrderEdit(form, order, 1.25);
    // The values are worth checking only if no check stopped the save.
    ASSERT_EQ(out.stop, OrderEditSubmission::Stop::none);
    const OrderEdits& e = out.edits;
    EXPECT_EQ(e.weightKg, 12.5);
    EXPECT_FALSE(e.clearWeight);
    EXPECT_DOUBLE_EQ(e.paintingPricePerM2, 40.5);
    EXPECT_DOUBLE_EQ(e.paintingPricePerItem, 0.0);
    EXPECT_DOUBLE_EQ(e.sandblastingPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(e.sandblastingHourlyRate, 100.0);
    EXPECT_DOUBLE_EQ(e.sandblastingHours, 1.5);
    EXPECT_FALSE(e.requiresPrimer);
    EXPECT_EQ(e.primerPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(e.primerPowderKg, 0.0);
    EXPECT_EQ(e.topcoatPowderId, QStringLiteral("top"));
    EXPECT_DOUBLE_EQ(e.topcoatPowderKg, 1.25);
    EXPECT_EQ(e.clearcoatPowderId, QStringLiteral("klar"));
    EXPECT_DOUBLE_EQ(e.clearcoatPowderKg, 1.25);
    EXPECT_DOUBLE_EQ(e.clearcoatPricePerItem, 7.0);
    EXPECT_DOUBLE_EQ(e.clearcoatPricePerM2, 0.0);
    EXPECT_EQ(e.notes, QStringLiteral("Ostrożnie"));
    EXPECT_EQ(e.customerId, QStringLiteral("c-1"));

    // A blank weight is valid and means removal. It is passed on as clearWeight with an empty
    // weightKg, so the removal is stated outright.
    form.weightText = QStringLiteral("  ");
    const OrderEditSubmission cleared = submitOrderEdit(form, order, 1.25);
    EXPECT_TRUE(cleared.edits.clearWeight);
    EXPECT_EQ(cleared.edits.weightKg, std::nullopt);
}

TEST(OrderEditForm, AnUndatedOrderSavesNoDeadlineUntilOneIsPicked)
{
    Order order = gate();
    order.dueAt.reset();
    OrderEditForm form = orderEditFormFor(order, editFormWorkshop());
    // Editing something unrelated must not give the order a deadline it never had, even though the
    // picker would open on a day of its own.
    form.notesText = QStringLiteral("Inna uwaga");
    EXPECT_EQ(submitOrderEdit(form, order, 1.0).edits.dueAt, std::nullopt);

    form.dueAt = Instant::fromLocalFields(2026, 4, 1);
    EXPECT_EQ(submitOrderEdit(form, order, 1.0).edits.dueAt, Instant::fromLocalFields(2026, 4, 1));
}

TEST(OrderEditForm, DeadlinePickerStartsInsideTheOfferedDays)
{
    LocalZone zone("Europe/Warsaw");
    const Order order = gate(); // received 10 March 2026
    // The picker offers days from the receipt, 10 March 2026, to 14 March 2028, which is 730 days
    // after this moment. That is one day short of the same calendar date because 29 February 2028
    // lies between.
    const Instant now = Instant::fromLocalFields(2026, 3, 15, 9).value();
    struct Row {
        const char* name;
        std::optional<Instant> dueAt;
        QDate initial;
    };
    // A deadline inside the range is where the picker opens; one outside is moved to the nearer
    // end, so 1 February becomes 10 March and 2030 becomes 14 March 2028. Without a deadline it
    // opens on today.
    const std::vector<Row> rows{
        {"inside", Instant::fromLocalFields(2026, 3, 20, 15), QDate(2026, 3, 20)},
        {"before the receipt", Instant::fromLocalFields(2026, 2, 1), QDate(2026, 3, 10)},
        {"beyond two years", Instant::fromLocalFields(2030, 1, 1), QDate(2028, 3, 14)},
        {"none", std::nullopt, QDate(2026, 3, 15)},
    };
    for (const Row& row : rows) {
        const DayRange range = dueDatePickerRange(order, row.dueAt, now);
        // First and last day are the same in each row: the chosen deadline moves the starting day
        // but never widens the range.
        EXPECT_EQ(range.first, QDate(2026, 3, 10)) << row.name;
        EXPECT_EQ(range.last, QDate(2028, 3, 14)) << row.name;
        EXPECT_EQ(range.initial, row.initial) << row.name;
    }
}

TEST(OrderEditForm, WeightMessages)
{
    const QString shape = QStringLiteral("Podaj wagę w kg, maks. 3 miejsca po przecinku.");
    const QString range = QStringLiteral("Podaj wagę od 0 do 999999,999 kg.");
    // An empty result means the text is accepted, which includes no text at all, zero and
    // surrounding spaces. Form is judged before size: a minus sign, an exponent or a fourth
    // decimal gets the message about the format, and only a well-formed number above 999999,999
    // gets the one about the range.
    const std::vector<std::pair<QString, std::optional<QString>>> rows{
        {QString(), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("12,345"), std::nullopt},
        {QStringLiteral(" 7 "), std::nullopt},
        {QStringLiteral("12,3456"), shape},
        {QStringLiteral("1e3"), shape},
        {QStringLiteral("-1"), shape},
        {QStringLiteral("1000000"), range},
    };
    for (const auto& [text, message] : rows)
        EXPECT_EQ(validateWeightKg(text), message) << text.toStdString();
}

} // namespace
} // namespace tinctoria::test
