// The new-order editor without its dialog: the state it opens with, the checks of a save, the order it builds and
// the texts of the outcome.

#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "support/OrdersFixture.h"
#include "support/TestSupport.h"

#include "backend/NetworkErrors.h"
#include "base/Errors.h"
#include "orders/NewOrderForm.h"
#include "orders/NewOrderSave.h"
#include "sync/FileError.h"

#include <functional>
#include <system_error>

namespace tinctoria::test {
namespace {

// A rate of zero means the customer has no agreed price; choosing such a customer does not fill in
// the painting price.
Customer registerCustomer(const QString& id, const QString& name, double rate = 0.0)
{
    Customer customer;
    customer.id = id;
    customer.name = name;
    customer.defaultRateM2 = rate;
    return customer;
}

// The register and the paint store used by most tests here. The first customer has no rate and the
// second has 120, so a test can tell whether a price came from the customer.
NewOrderFormSource workshop()
{
    NewOrderFormSource source;
    source.customers = {registerCustomer(QStringLiteral("c-1"), QStringLiteral("Anna Nowak"), 0.0),
                        registerCustomer(QStringLiteral("c-2"), QStringLiteral("Jan Kowalski"), 120.0)};
    // The topcoat paint stands last, behind the clear coat and the primer. A form that simply took
    // the first paint in the list would fail the opening test; it has to choose by kind.
    source.powders = {card(clearcoatCard, QStringLiteral("Klar"), 3.0, 50.0, false, PaintCategory::clearcoat),
                      card(primerCard, QStringLiteral("RAL 7035"), 5.0, 30.0, true, PaintCategory::powder),
                      card(topcoatCard, QStringLiteral("RAL 9005"), 10.0, 40.0, false, PaintCategory::powder)};
    return source;
}

// One fixed moment serves both as the opening time of the form and as the current time of the
// save, so due dates can be compared exactly.
const Instant openedAt = Instant::fromMicrosSinceEpoch(1774000000000000LL, true);

// Opens the form with a fixed order id. Each test passes only the starting point it is about: a
// draft, a customer or a template.
NewOrderForm openForm(const NewOrderFormSource& source = workshop(), const std::optional<AiOrderDraft>& draft = {},
                      const std::optional<QString>& customerId = {}, const std::optional<OrderTemplate>& tpl = {})
{
    return openNewOrderForm(source, openedAt, QStringLiteral("order-1"), draft, customerId, tpl);
}

// A form that passes every check: a gate for the first register customer.
NewOrderForm validForm()
{
    // Everything else comes from the opening state, including the preselected topcoat and primer
    // paints and an empty painting price. An empty price therefore counts as valid.
    NewOrderForm form = openForm();
    form.itemName = QStringLiteral("Brama");
    form.quantity = QStringLiteral("1");
    form.area = QStringLiteral("4");
    return form;
}

// The id and the colour are filled in so that tests can see them being dropped: elements copied
// into a form from a template, or built into a new order, must carry neither.
OrderItem element(const QString& name, qint64 quantity, double area)
{
    OrderItem item;
    item.id = QStringLiteral("kept-") + name;
    item.name = name;
    item.quantity = quantity;
    item.areaM2 = area;
    item.ralColor = QStringLiteral("RAL 1000");
    return item;
}

// What a save knows beyond the form. The norms are 0.25 kg per m² and 2 kg per rim, so 6 m² plans
// 1.5 kg and one rim plans 2 kg.
NewOrderContext context(const NewOrderFormSource& source = workshop())
{
    NewOrderContext out;
    out.number = QStringLiteral("ZL/2026/0042");
    out.now = openedAt;
    out.acceptedByName = QStringLiteral("Anna Wiśniewska");
    out.norms = PaintNorms{0.25, 2.0};
    out.powders = source.powders;
    return out;
}

// Covers a plain opening and its fallbacks: an unknown customer, an empty register and a hidden
// topcoat section.
TEST(TestNewOrderSave, OpeningTakesTheFirstCustomerTheTopcoatPaintAndAWeekAhead)
{
    LocalZone zone;
    const NewOrderForm form = openForm();
    EXPECT_FALSE(form.walkIn);
    EXPECT_EQ(form.customerId, QStringLiteral("c-1"));
    EXPECT_TRUE(form.paintingPrice.isEmpty()); // the first customer has no rate
    // The colour on the next line follows from this paint: the form takes over the RAL number of
    // the topcoat it preselects.
    EXPECT_EQ(form.topcoatPowderId, topcoatCard);
    EXPECT_EQ(form.ralColor, QStringLiteral("RAL 9005"));
    EXPECT_EQ(form.primerPowderId, primerCard);
    // The store does hold a clear coat paint, but unlike topcoat and primer it is not preselected.
    EXPECT_EQ(form.clearcoatPowderId, std::nullopt);
    EXPECT_EQ(form.quantity, QStringLiteral("1"));
    // The deadline is counted in local calendar days, not in blocks of 24 hours, which can differ
    // when the clocks change.
    EXPECT_EQ(form.dueAt, addLocalDays(openedAt, 7));
    EXPECT_TRUE(form.addVat);

    // A customer id the register does not hold falls back to the first customer; a known one brings its rate.
    EXPECT_EQ(openForm(workshop(), {}, QStringLiteral("gone")).customerId, QStringLiteral("c-1"));
    const NewOrderForm chosen = openForm(workshop(), {}, QStringLiteral("c-2"));
    EXPECT_EQ(chosen.customerId, QStringLiteral("c-2"));
    // The rate is written into the text field with two decimals and a point, although typed
    // amounts may use a comma.
    EXPECT_EQ(chosen.paintingPrice, QStringLiteral("120.00"));

    NewOrderFormSource empty = workshop();
    // With nobody in the register there is no customer to fall back to, so the form opens for a
    // walk-in.
    empty.customers.clear();
    const NewOrderForm walkIn = openForm(empty);
    EXPECT_TRUE(walkIn.walkIn);
    EXPECT_TRUE(walkIn.customerId.isEmpty());

    // Without the topcoat section no paint is taken.
    NewOrderFormSource noTopcoat = workshop();
    // Hiding the section also leaves the colour empty, since the colour would have come from the
    // paint.
    noTopcoat.sections.topcoat = false;
    EXPECT_EQ(openForm(noTopcoat).topcoatPowderId, std::nullopt);
    EXPECT_TRUE(openForm(noTopcoat).ralColor.isEmpty());
}

// The steps build on one another in a single form, so their order matters. A customer's rate is
// per m² and replaces the price only when the customer has one and painting is billed per m².
TEST(TestNewOrderSave, CustomerReactionsFollowTheRateAndTheWalkInSwitch)
{
    NewOrderForm form = openForm();
    form.chooseCustomer(QStringLiteral("c-2"), workshop().customers);
    EXPECT_EQ(form.paintingPrice, QStringLiteral("120.00"));
    form.chooseCustomer(QString(), workshop().customers); // an empty choice keeps the customer
    EXPECT_EQ(form.customerId, QStringLiteral("c-2"));
    // Stands for a price typed by hand. It differs from the 120 of the second customer, so the
    // checks below can tell a kept price from one filled in again.
    form.paintingPrice = QStringLiteral("99");
    form.chooseCustomer(QStringLiteral("c-1"), workshop().customers); // no rate: the typed price stays
    EXPECT_EQ(form.paintingPrice, QStringLiteral("99"));
    form.paintingMode = QStringLiteral("item");
    form.chooseCustomer(QStringLiteral("c-2"), workshop().customers); // not per m²: the typed price stays
    EXPECT_EQ(form.paintingPrice, QStringLiteral("99"));
    // Switching to a walk-in clears the price even though it was typed by hand and the mode is per
    // item, two cases in which choosing a customer leaves it alone.
    form.setWalkIn(true);
    EXPECT_TRUE(form.paintingPrice.isEmpty());
    EXPECT_TRUE(form.walkIn);
}

// A draft gives the name, colour, area, deadline and notes. It names no paint, and the form must
// not preselect one, as the draft's colour need not match the default topcoat.
TEST(TestNewOrderSave, DraftFillsTheElementAndLeavesThePaintsToTheUser)
{
    LocalZone zone;
    AiOrderDraft draft;
    draft.itemName = QStringLiteral("Balustrada");
    draft.ralColor = QStringLiteral("RAL 7016");
    draft.areaM2 = 6.5;
    draft.dueDate = QDate(2026, 4, 10);
    draft.notes = QStringLiteral("Po piaskowaniu");
    NewOrderFormSource hidden = workshop();
    // Both sections are hidden, but the draft carries only an area. A section with a value from
    // the draft is shown again, while one without stays hidden.
    hidden.sections.quantity = false;
    hidden.sections.area = false;

    NewOrderForm form = openForm(hidden, draft, QStringLiteral("c-2"));
    EXPECT_EQ(form.customerId, QStringLiteral("c-2"));
    EXPECT_EQ(form.itemName, QStringLiteral("Balustrada"));
    // The draft has no quantity, and the usual default of 1 is not put in. The user has to enter
    // it.
    EXPECT_TRUE(form.quantity.isEmpty());
    EXPECT_EQ(form.area, QStringLiteral("6.5"));
    EXPECT_EQ(form.ralColor, QStringLiteral("RAL 7016"));
    EXPECT_EQ(form.topcoatPowderId, std::nullopt);
    // The date from the draft replaces the default of a week ahead.
    EXPECT_EQ(form.dueAt, localAt(2026, 4, 10));
    EXPECT_EQ(form.notes, QStringLiteral("Po piaskowaniu"));
    EXPECT_FALSE(form.showsQuantity());
    EXPECT_TRUE(form.showsArea()); // the draft brought an area
    EXPECT_TRUE(form.hasHiddenSections());

    // The hidden, empty quantity fails the save with the general text; the full form shows the field again.
    EXPECT_FALSE(checkNewOrderForm(form, hidden.powders));
    EXPECT_EQ(form.errorText, QStringLiteral("Uzupełnij wymagane dane zlecenia. Wpisane dane pozostają w formularzu."));
    form.showFullForm();
    EXPECT_TRUE(form.showsQuantity());
    EXPECT_EQ(form.quantityError(), QStringLiteral("Minimum 1"));
}

// A template brings services, billing modes and elements, but no paints, colours or prices.
// Sections it makes use of are opened even if the settings hide them.
TEST(TestNewOrderSave, TemplateCopiesItsConfigurationAndShowsWhatItUses)
{
    LocalZone zone;
    OrderTemplate wheels;
    wheels.name = QStringLiteral("Felgi komplet");
    wheels.wheels = true;
    wheels.sandblasting = true;
    wheels.topcoat = true;
    wheels.paintingMode = QStringLiteral("set");
    wheels.primerMode = QStringLiteral("m2");
    wheels.clearcoatMode = QStringLiteral("item");
    wheels.sandblastingMode = QStringLiteral("hour");
    wheels.preparationMode = QStringLiteral("m2");
    wheels.dueDays = 3;
    // The first element fills the form's own name and quantity, and the second becomes an extra
    // item. Both come with an id, a colour and an area, none of which a rim template may pass on.
    wheels.items = {element(QStringLiteral("Felga"), 4, 2.0), element(QStringLiteral("Zapas"), 1, 0.5)};
    NewOrderFormSource hidden = workshop();
    // Three sections are hidden, and the template needs two of them: it turns sandblasting on and
    // has a quantity of 4. Notes are not used, so that section stays hidden.
    hidden.sections.sandblasting = false;
    hidden.sections.quantity = false;
    hidden.sections.notes = false;

    // The second customer is chosen because of the rate of 120; with the first one, an empty
    // painting price would prove nothing.
    const NewOrderForm form = openForm(hidden, {}, QStringLiteral("c-2"), wheels);
    EXPECT_TRUE(form.fromTemplate);
    EXPECT_TRUE(form.wheelRenovation);
    EXPECT_TRUE(form.sandblasting);
    EXPECT_EQ(form.sandblastingMode, QStringLiteral("hour"));
    EXPECT_EQ(form.paintingMode, QStringLiteral("set"));
    EXPECT_EQ(form.itemName, QStringLiteral("Felga"));
    EXPECT_EQ(form.quantity, QStringLiteral("4"));
    EXPECT_TRUE(form.area.isEmpty()); // a rim template leaves the area to the user
    ASSERT_EQ(form.extraItems.size(), 1);
    EXPECT_TRUE(form.extraItems.first().id.isEmpty());
    EXPECT_TRUE(form.extraItems.first().ralColor.isEmpty());
    // The second element had 0.5 m², so zero shows that the area is cleared for extra items too,
    // not only in the form's own field.
    EXPECT_DOUBLE_EQ(form.extraItems.first().areaM2, 0.0);
    EXPECT_EQ(form.topcoatPowderId, std::nullopt);
    EXPECT_EQ(form.primerPowderId, std::nullopt);
    EXPECT_TRUE(form.ralColor.isEmpty());
    EXPECT_TRUE(form.paintingPrice.isEmpty()); // no rate from the customer either
    // The template's 3 days take the place of the usual 7.
    EXPECT_EQ(form.dueAt, addLocalDays(openedAt, 3));
    EXPECT_TRUE(form.sections.sandblasting);
    EXPECT_TRUE(form.sections.quantity);
    EXPECT_FALSE(form.sections.notes);

    // A general template keeps its first area.
    OrderTemplate gates = wheels;
    // The same elements without the rim flag keep their area: 2.0 is written as "2".
    gates.wheels = false;
    gates.paintingMode = QStringLiteral("m2");
    EXPECT_EQ(openForm(workshop(), {}, {}, gates).area, QStringLiteral("2"));
}

// The first part puts two mistakes into one form to fix the order of the checks. The table then
// changes a valid form in one respect per row, so the expected text can be traced to that change.
TEST(TestNewOrderSave, ChecksReportTheWeightFirstThenRequiredDataPricesAndPaints)
{
    NewOrderForm form = validForm();
    // The weight is refused while the name is blank as well. The text is about the weight, which
    // shows that this check comes before the one for required data.
    form.weight = QStringLiteral("12,3456");
    form.itemName = QStringLiteral("  ");
    EXPECT_FALSE(checkNewOrderForm(form, workshop().powders));
    EXPECT_TRUE(form.showErrors);
    EXPECT_EQ(form.errorText, QStringLiteral("Sprawdź pole „Waga zlecenia”. Możesz też pozostawić je puste."));

    const QString required = QStringLiteral("Uzupełnij wymagane dane zlecenia. Wpisane dane pozostają w formularzu.");
    const QString prices = QStringLiteral(
        "Sprawdź ceny i czas pracy. Wpisz liczbę nieujemną albo pozostaw puste pole do uzupełnienia później.");
    struct Row {
        const char* what;
        std::function<void(NewOrderForm&)> change;
        // No value means that the form must pass.
        std::optional<QString> error;
    };
    const Row rows[] = {
        {"valid", [](NewOrderForm&) {}, std::nullopt},
        {"empty name", [](NewOrderForm& f) { f.itemName.clear(); }, required},
        {"zero pieces", [](NewOrderForm& f) { f.quantity = QStringLiteral("0"); }, required},
        {"bad area", [](NewOrderForm& f) { f.area = QStringLiteral("-2"); }, required},
        {"no customer", [](NewOrderForm& f) { f.customerId.clear(); }, required},
        {"walk-in without phone",
         [](NewOrderForm& f) {
             // The customer chosen by the valid form is still set. The refusal shows that the
             // switch decides whose data are checked, and that a phone made of spaces counts as
             // missing.
             f.walkIn = true;
             f.walkInName = QStringLiteral("Adam");
             f.walkInPhone = QStringLiteral("  ");
         },
         required},
        {"walk-in complete",
         [](NewOrderForm& f) {
             f.walkIn = true;
             // A walk-in needs no customer from the register, so clearing the id must not stop the
             // save.
             f.customerId.clear();
             f.walkInName = QStringLiteral("Adam");
             f.walkInPhone = QStringLiteral("600 100 200");
         },
         std::nullopt},
        {"bad painting price", [](NewOrderForm& f) { f.paintingPrice = QStringLiteral("abc"); }, prices},
        {"bad primer price, primer off", [](NewOrderForm& f) { f.primerPrice = QStringLiteral("abc"); }, std::nullopt},
        {"bad primer price",
         [](NewOrderForm& f) {
             f.primer = true;
             f.primerPrice = QStringLiteral("-1");
         },
         prices},
        {"bad hours per m²",
         [](NewOrderForm& f) {
             // The billing mode is still per m², so the hours are not read. The last row sets hour
             // mode and the same text is refused.
             f.sandblasting = true;
             f.sandblastingHours = QStringLiteral("x");
         },
         std::nullopt},
        {"bad hours per hour",
         [](NewOrderForm& f) {
             f.surfacePreparation = true;
             f.surfacePreparationMode = QStringLiteral("hour");
             f.surfacePreparationHours = QStringLiteral("x");
         },
         prices},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The check writes into the form it is given, so reusing one form would carry the error of
        // the previous row along.
        NewOrderForm changed = validForm();
        row.change(changed);
        // The returned flag and the error text have to agree: a form that passes leaves no text
        // behind.
        EXPECT_EQ(checkNewOrderForm(changed, workshop().powders), !row.error.has_value());
        EXPECT_EQ(changed.errorText, row.error);
    }
}

// A paint may disappear between opening and saving. The first save is refused so that the user
// learns of it, the lost choice is removed and the rest of the form stays as it was.
TEST(TestNewOrderSave, PaintThatLeftTheStoreIsDroppedFromTheForm)
{
    NewOrderForm form = validForm();
    form.clearcoatPowderId = QStringLiteral("gone-clear"); // clear coat is off: this alone would not stop the save
    QList<Powder> remaining = workshop().powders;
    // Only the topcoat is taken away. The primer paint is still in store and must stay chosen,
    // although primer itself is switched off.
    remaining.removeIf([](const Powder& powder) { return powder.id == topcoatCard; });

    EXPECT_FALSE(checkNewOrderForm(form, remaining));
    EXPECT_EQ(form.errorText, QStringLiteral("Wybrana farba nie jest już dostępna. Wybierz ją ponownie lub przypisz "
                                             "później. Pozostałe dane zachowano."));
    EXPECT_EQ(form.topcoatPowderId, std::nullopt);
    EXPECT_EQ(form.clearcoatPowderId, std::nullopt);
    EXPECT_EQ(form.primerPowderId, primerCard);
    EXPECT_EQ(form.itemName, QStringLiteral("Brama"));
    // The second attempt passes without a new choice: the lost paint is already cleared, and a
    // topcoat without a paint is allowed.
    EXPECT_TRUE(checkNewOrderForm(form, remaining));
}

// Follows one form with three elements through to the finished order: totals, trimmed texts,
// cleaned elements, prices by mode and planned paint.
TEST(TestNewOrderSave, BuiltOrderSumsTheElementsAndKeepsOnlyWhatIsSwitchedOn)
{
    LocalZone zone;
    NewOrderForm form = validForm();
    form.itemName = QStringLiteral(" Brama ");
    form.quantity = QStringLiteral("2");
    form.area = QStringLiteral("4,5");
    // Quantities add up to 2 + 1 + 3 = 6 and areas to 4.5 + 1.5 + 0 = 6. An area counts for the
    // whole element and is not multiplied by its quantity.
    form.extraItems = {element(QStringLiteral("Furtka"), 1, 1.5), element(QStringLiteral("Słupek"), 3, 0.0)};
    // A colour of spaces alone counts as not given, so the order gets the placeholder for a colour
    // still to be agreed.
    form.ralColor = QStringLiteral("  ");
    form.weight = QStringLiteral("12,5");
    form.notes = QStringLiteral(" ostrożnie ");
    form.paintingPrice = QStringLiteral("40");
    form.primer = false; // a primer paint is still chosen
    form.sandblasting = true;
    form.sandblastingMode = QStringLiteral("hour");
    form.sandblastingPrice = QStringLiteral("150");
    form.sandblastingHours = QStringLiteral("1,5");

    // This order is built before the name is changed further down, so the later expectations still
    // describe the first version of the form.
    const Order order = buildNewOrder(form, context());
    EXPECT_EQ(order.id, QStringLiteral("order-1"));
    EXPECT_EQ(order.number, QStringLiteral("ZL/2026/0042"));
    EXPECT_EQ(order.customerId, QStringLiteral("c-1"));
    // The number in the name counts the further elements, not the pieces, of which there are 6 in
    // all.
    EXPECT_EQ(order.itemName, QStringLiteral("Brama i 2 więcej"));
    EXPECT_EQ(order.quantity, 6);
    // The typed name is never read as a pattern.
    form.itemName = QStringLiteral("Felga %1");
    // If the name were inserted first and the count filled in afterwards with another arg() call,
    // the "%1" typed by the user would be replaced as well.
    EXPECT_EQ(buildNewOrder(form, context()).itemName, QStringLiteral("Felga %1 i 2 więcej"));
    EXPECT_DOUBLE_EQ(order.areaM2, 6.0);
    EXPECT_EQ(order.ralColor, QStringLiteral("Kolor do ustalenia"));
    EXPECT_EQ(order.weightKg, 12.5);
    EXPECT_EQ(order.notes, QStringLiteral("ostrożnie"));
    EXPECT_EQ(order.acceptedByName, QStringLiteral("Anna Wiśniewska"));
    EXPECT_EQ(order.dueAt, form.dueAt);
    EXPECT_EQ(order.status, OrderStatus::accepted);
    // The builder leaves the revenue at zero even though prices are set; withComputedRevenue works
    // it out at the end of this test.
    EXPECT_DOUBLE_EQ(order.revenueGross, 0.0);
    ASSERT_EQ(order.items.size(), 3);
    EXPECT_EQ(order.items.at(0).name, QStringLiteral("Brama"));
    EXPECT_EQ(order.items.at(0).quantity, 2);
    EXPECT_DOUBLE_EQ(order.items.at(0).areaM2, 4.5);
    // Covers the element made from the typed fields as well as the two extras, whose ids and
    // colours were set by the helper and have to be gone.
    for (const OrderItem& item : order.items) {
        EXPECT_TRUE(item.id.isEmpty());
        EXPECT_TRUE(item.ralColor.isEmpty());
        EXPECT_EQ(item.shape, QStringLiteral("manual"));
    }
    EXPECT_DOUBLE_EQ(order.paintingPricePerM2, 40.0);
    EXPECT_DOUBLE_EQ(order.paintingPricePerItem, 0.0);
    EXPECT_FALSE(order.requiresPrimer);
    EXPECT_EQ(order.primerPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(order.primerPowderKg, 0.0);
    EXPECT_DOUBLE_EQ(order.sandblastingPricePerM2, 0.0);
    // In hour mode the price goes into the hourly rate, and the per m² price checked above stays
    // at zero.
    EXPECT_DOUBLE_EQ(order.sandblastingHourlyRate, 150.0);
    EXPECT_DOUBLE_EQ(order.sandblastingHours, 1.5);
    EXPECT_TRUE(order.requiresTopcoat);
    EXPECT_EQ(order.reservedPowderId, topcoatCard);
    EXPECT_DOUBLE_EQ(order.reservedPowderKg, 1.5); // 6 m² at 0.25 kg/m²
    EXPECT_DOUBLE_EQ(order.powderCost, 60.0);      // 1.5 kg of top coat at 40 zł

    // The copy for the store carries the gross value of its own prices: 6 m² × 40 + 1.5 h × 150, plus 23 %.
    EXPECT_DOUBLE_EQ(withComputedRevenue(order).revenueGross, 571.95);
}

TEST(TestNewOrderSave, WalkInSetAndHiddenDeadlineVariants)
{
    NewOrderForm walkIn = validForm();
    // The customer id of the valid form is left in place on purpose: the order of a walk-in must
    // not carry it.
    walkIn.walkIn = true;
    walkIn.walkInName = QStringLiteral(" Adam Zieliński ");
    walkIn.walkInPhone = QStringLiteral(" 600 100 200 ");
    // The form still holds a due date, but with the section hidden the user cannot see it, so the
    // order gets none.
    walkIn.sections.deadline = false;
    // An empty weight becomes "no value" rather than 0 kg.
    walkIn.weight.clear();
    const Order oneOff = buildNewOrder(walkIn, context());
    EXPECT_TRUE(oneOff.customerId.isEmpty());
    EXPECT_EQ(oneOff.walkInName, QStringLiteral("Adam Zieliński"));
    EXPECT_EQ(oneOff.walkInPhone, QStringLiteral("600 100 200"));
    EXPECT_TRUE(oneOff.isWalkIn());
    EXPECT_EQ(oneOff.dueAt, std::nullopt);
    EXPECT_EQ(oneOff.weightKg, std::nullopt);

    NewOrderForm rims = validForm();
    rims.wheelRenovation = true;
    // The topcoat paint preselected on opening is still in the form; with the layer off it must be
    // neither reserved nor added to the cost.
    rims.topcoat = false;
    rims.paintingMode = QStringLiteral("set");
    rims.paintingPrice = QStringLiteral("400");
    rims.clearcoat = true;
    rims.clearcoatMode = QStringLiteral("item");
    rims.clearcoatPrice = QStringLiteral("25");
    rims.clearcoatPowderId = clearcoatCard;
    const Order set = buildNewOrder(rims, context());
    // A price per set has no field of its own: it is kept in the per-item field, and the billing
    // mode tells the two apart.
    EXPECT_DOUBLE_EQ(set.paintingPricePerItem, 400.0);
    EXPECT_DOUBLE_EQ(set.paintingPricePerM2, 0.0);
    EXPECT_FALSE(set.requiresTopcoat);
    EXPECT_EQ(set.reservedPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(set.reservedPowderKg, 0.0);
    EXPECT_EQ(set.clearcoatPowderId, clearcoatCard);
    EXPECT_DOUBLE_EQ(set.clearcoatPowderKg, 2.0); // one rim at 2 kg per rim
    // The one renovation price covers the clear coat: a price left in its field is not billed.
    EXPECT_DOUBLE_EQ(set.clearcoatPricePerItem, 0.0);
    EXPECT_DOUBLE_EQ(set.clearcoatPricePerM2, 0.0);
    // 2 kg of clear coat at 50. The 4 m² of the form play no part, as at 0.25 kg per m² they would
    // give 1 kg and a cost of 50.
    EXPECT_DOUBLE_EQ(set.powderCost, 100.0);
}

// Maps each kind of failure to the text shown to the user. Apart from the StateError, whose own
// message is passed on unchanged, the texts compared here say that the form was kept.
TEST(TestNewOrderSave, FailedSaveTexts)
{
    // Taking the error by its own type matters: make_exception_ptr stores the static type, so a
    // parameter of a base class would cut off the part that the text is chosen by.
    const auto text = [](auto error) { return newOrderSaveErrorText(std::make_exception_ptr(error)); };
    // The status stays at 409 while the code varies, so the different texts must come from the
    // code and not from the status.
    const auto rest = [](const char* code) {
        return BackendError(BackendErrorKind::Rest, 409, QString::fromLatin1(code), QStringLiteral("odmowa"));
    };
    const QString generic = QStringLiteral(
        "Serwer nie przyjął zlecenia. Formularz zachowano. Spróbuj ponownie lub skontaktuj się z pomocą.");
    const QString connection =
        QStringLiteral("Nie udało się zapisać zlecenia. Formularz zachowano. Sprawdź połączenie i ponów zapis.");

    EXPECT_EQ(text(StateError(QStringLiteral("Podaj imię i telefon klienta."))),
              QStringLiteral("Podaj imię i telefon klienta."));
    EXPECT_EQ(text(FileError(QStringLiteral("nie można zapisać pliku"), QStringLiteral("/tmp/x"),
                             std::make_error_code(std::errc::no_space_on_device))),
              QStringLiteral("Nie udało się zapisać danych na urządzeniu. Sprawdź wolne miejsce i dostęp do folderu "
                             "danych, a następnie ponów zapis. Formularz zachowano."));
    EXPECT_EQ(text(NetworkError(NetworkErrorKind::Timeout, QStringLiteral("time-out"))), connection);
    // The code is the one for a taken order number, but the kind is not Rest, so the connection
    // text wins. The kind is looked at before the code.
    EXPECT_EQ(text(BackendError(BackendErrorKind::Auth, 401, QStringLiteral("23505"), QStringLiteral("x"))),
              connection);
    EXPECT_EQ(text(rest("23505")), QStringLiteral("Numer zlecenia jest już zajęty. Ponów zapis, aby otrzymać wolny "
                                                  "numer. Formularz zachowano."));
    // The code has to match as a whole; a longer one that merely begins the same way gets the
    // general text.
    EXPECT_EQ(text(rest("23505x")), generic);
    EXPECT_EQ(text(rest("23503")), QStringLiteral("Klient lub farba nie są już dostępne. Odśwież dane i wybierz "
                                                  "aktualną pozycję. Formularz zachowano."));
    for (const char* code : {"23514", "22023"})
        EXPECT_EQ(text(rest(code)), QStringLiteral("Sprawdź dane pozycji, ilości i rodzaje przypisanych farb. Serwer "
                                                   "nie przyjął zlecenia; formularz zachowano."));
    EXPECT_EQ(text(rest("PGRST202")), QStringLiteral("Usługa zapisu wymaga aktualizacji. Formularz zachowano — "
                                                     "spróbuj ponownie później lub skontaktuj się z pomocą."));
    const QString denied = text(rest("42501"));
    // Only two fragments are compared, so the rest of this text can be reworded without touching
    // the test.
    EXPECT_TRUE(denied.contains(QStringLiteral("uprawnień"))) << denied.toStdString();
    EXPECT_TRUE(denied.contains(QStringLiteral("Formularz zachowano"))) << denied.toStdString();
    EXPECT_EQ(text(rest("")), generic);
}

// The notice depends on whether the queue of pending operations still holds this order. The id may
// stand in either of two places in the payload, and both have to be looked at.
TEST(TestNewOrderSave, NoticeSaysWhetherTheOrderStillWaits)
{
    const auto entry = [](Json payload) {
        PendingOperation operation;
        operation.id = QStringLiteral("op");
        operation.type = QStringLiteral("create_order");
        operation.payload = std::move(payload);
        return operation;
    };
    const QString waiting = QStringLiteral("Zlecenie zapisano na urządzeniu. Oczekuje na synchronizację.");
    const QString saved = QStringLiteral("Zlecenie zostało zapisane.");
    // An empty queue means that nothing is left to send.
    EXPECT_EQ(newOrderSavedNotice({}, QStringLiteral("o-1")), saved);
    EXPECT_EQ(newOrderSavedNotice({entry(Json{{"order", Json{{"id", "o-1"}}}})}, QStringLiteral("o-1")), waiting);
    EXPECT_EQ(newOrderSavedNotice({entry(Json{{"order_id", "o-1"}})}, QStringLiteral("o-1")), waiting);
    // Both places are filled but with the ids of other orders, so an entry that merely exists must
    // not make this order look unsent.
    EXPECT_EQ(
        newOrderSavedNotice({entry(Json{{"order", Json{{"id", "o-2"}}}, {"order_id", "o-3"}})}, QStringLiteral("o-1")),
        saved);
    // Here "order" is plain text instead of an object. Such a payload must be passed over without
    // an exception, and the matching text must not count as an id.
    EXPECT_EQ(newOrderSavedNotice({entry(Json{{"order", "o-1"}})}, QStringLiteral("o-1")), saved);
}

} // namespace
} // namespace tinctoria::test
