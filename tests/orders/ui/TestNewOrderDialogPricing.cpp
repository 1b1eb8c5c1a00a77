// The new-order editor's pricing driven through the dialog offscreen, over a workshop whose backend cannot be
// reached: the price preview follows the form, the rim renovation reshapes it, the paint check stops a save whose
// chosen paint left the stock, and the saved order carries the prices, the layers and the top-coat reservation.

#include "support/NewOrderDialogDriver.h"
#include "support/OrdersFixture.h"

#include "orders/ui/AreaCalculator.h"
#include "orders/ui/pricing/OrderCardWarnings.h"
#include "records/Customer.h"
#include "stock/ui/StockPaintDropdown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace tinctoria::test {
namespace {

// Drives the dialog the way a user would, by typing, clicking and picking paints, then compares
// the shown texts, the form and the stored order. Each test loads the workshop before open(),
// because the editor works on the filled m_store. What open() keeps in m_editor is what saved()
// waits on, so a save can be awaited only after an open. A finished save leaves its order in the
// store and an operation in the queue, whose payload is read with lastPayload(), and no server
// answer is needed.
class TestNewOrderDialogPricing : public OrdersFixture {
protected:
    // Runs also after a failed ASSERT has ended a test early, so no dialog stays visible for the
    // next test's visibleWindow to find.
    void TearDown() override { closeOpenDialogs(); }

    // The result can be null, so the tests check it with ASSERT_NE. The handle is kept in a member
    // because saved() reads its done flag later.
    NewOrderDialog* open()
    {
        m_editor = openEditor(*m_store);
        return visibleWindow<NewOrderDialog>();
    }

    // Looks the dialog up again, so it also works for a second press after a refused save. Use it
    // under ASSERT_TRUE: it is false when done has not turned true before the wait ends, and the
    // order is read next.
    bool saved()
    {
        press(visibleWindow<NewOrderDialog>(), "order-intake-save");
        return waitUntil([this] { return *m_editor.done; });
    }

    // Gives an empty string for a missing label and for a hidden one alike, so a match with a text
    // also proves that the label is on show in the dialog.
    static QString shown(QWidget* root, const char* name)
    {
        auto* label = control<QLabel>(root, name);
        return label && label->isVisibleTo(root) ? label->text() : QString();
    }

    // The shown paint field of a layer, whatever paint it holds.
    static QComboBox* paintField(QWidget* root, const QString& label)
    {
        for (QComboBox* box : root->findChildren<QComboBox*>()) {
            // The dash ends the label part of the object name, so a longer label that begins with
            // the same words does not match.
            if (box->objectName().startsWith(label + QLatin1Char('-')) && box->isVisibleTo(root))
                return box;
        }
        return nullptr;
    }

    // No id means the first entry, the one that assigns the paint later. An ASSERT here ends this
    // helper and not the calling test, which goes on with the old paint.
    static void choosePaint(QWidget* root, const QString& label, const std::optional<QString>& id)
    {
        QComboBox* field = paintField(root, label);
        ASSERT_NE(field, nullptr) << label.toStdString();
        const int index = id ? field->findData(*id) : 0;
        ASSERT_GE(index, 0);
        field->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit field->activated(index);
        processPendingEvents();
    }

    // ASSERT cannot be used in a function that returns a value, so the callers first make sure
    // with ASSERT_TRUE(saved()) that an order is there. The reference points into the store's
    // data: read it before the store changes again.
    const Order& onlyOrder() const
    {
        EXPECT_EQ(m_store->data().orders.size(), 1);
        return m_store->data().orders.first();
    }

    OpenedEditor m_editor;
};

// Follows one price per m² through the form. 2.5 m² × 40 gives 100.00 net and 23.00 VAT; a further
// element of 1.5 m² makes it 4 m², so 160.00 net, 36.80 VAT and 196.80 gross, the amount saved
// with the order.
TEST_F(TestNewOrderDialogPricing, PaintingPricedPerM2WithVatShowsThePreviewAndSavesItsPrices)
{
    load();
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Brama"));
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("2,5"));
    EXPECT_EQ(shown(dialog, "order-price-preview"), QStringLiteral("Wycena do uzupełnienia — zlecenie można przyjąć."));

    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("40"));
    EXPECT_EQ(dialog->form().paintingPrice, QStringLiteral("40"));
    EXPECT_EQ(shown(dialog, "order-price-preview"),
              QStringLiteral("Netto: 100.00 zł  •  VAT: 23.00 zł\nBrutto: 123.00 zł"));
    EXPECT_EQ(shown(dialog, "topcoat-use"), QStringLiteral("Planowane zużycie: 0.625 kg (0.250 kg/m²)"));

    // The preview follows the elements of the form, not only its own fields.
    addElement(dialog, QStringLiteral("Furtka"), QStringLiteral("1"), QStringLiteral("1,5"));
    EXPECT_EQ(shown(dialog, "order-price-preview"),
              QStringLiteral("Netto: 160.00 zł  •  VAT: 36.80 zł\nBrutto: 196.80 zł"));

    ASSERT_TRUE(saved());
    const Order& order = onlyOrder();
    EXPECT_EQ(order.paintingBillingMode, QStringLiteral("m2"));
    EXPECT_DOUBLE_EQ(order.paintingPricePerM2, 40.0);
    // The price is stored in the field of its billing mode and the other one stays at zero.
    EXPECT_DOUBLE_EQ(order.paintingPricePerItem, 0.0);
    EXPECT_TRUE(order.addVat);
    EXPECT_DOUBLE_EQ(order.revenueGross, 196.80);
    EXPECT_EQ(order.ralColor, QStringLiteral("RAL 9005"));
    EXPECT_EQ(order.reservedPowderId, topcoatCard);
    EXPECT_DOUBLE_EQ(order.reservedPowderKg, 1.0); // 4 m² at 0.25 kg/m²
    EXPECT_DOUBLE_EQ(order.powderCost, 40.0);
    // The creation sends the reservation with the order.
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("create_order")});
    EXPECT_EQ(lastPayload().at("topcoat_id"), topcoatCard.toStdString());
    EXPECT_DOUBLE_EQ(lastPayload().at("topcoat_kg").get<double>(), 1.0);
}

TEST_F(TestNewOrderDialogPricing, PrimerClearCoatAndServicesAreSavedWithTheirModes)
{
    load();
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Balustrada"));
    // With 3 pieces and 2 m² the units can be told apart: painting counts 2 × 50 = 100 and not 6
    // m², so the area is that of the whole order, while the primer counts 3 × 10 = 30.
    typeInto(control<QLineEdit>(dialog, "order-quantity"), QStringLiteral("3"));
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("2"));
    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("50"));
    control<QCheckBox>(dialog, "primer-switch")->click();
    processPendingEvents();
    // The mode comes before the price. In the painting row a change of mode empties the price
    // field, as the rim test shows, so a price typed first could be lost.
    press(dialog, "primer-mode-item");
    typeInto(control<QLineEdit>(dialog, "primer-price"), QStringLiteral("10"));
    choosePaint(dialog, QStringLiteral("Farba podkładowa z magazynu"), primerCard);
    control<QCheckBox>(dialog, "clearcoat-switch")->click();
    processPendingEvents();
    typeInto(control<QLineEdit>(dialog, "clearcoat-price"), QStringLiteral("12,5"));
    control<QCheckBox>(dialog, "sandblasting-switch")->click();
    processPendingEvents();
    press(dialog, "sandblasting-hour");
    typeInto(control<QLineEdit>(dialog, "sandblasting-rate"), QStringLiteral("120"));
    typeInto(control<QLineEdit>(dialog, "sandblasting-hours"), QStringLiteral("1,5"));
    // VAT is on in a new form, so this click turns it off; the preview then has a single net line
    // and revenueGross equals the net sum.
    control<QCheckBox>(dialog, "order-add-vat-switch")->click();
    processPendingEvents();
    // 2 m² × 50 + 3 pcs × 10 + 2 m² × 12.50 + 1.5 h × 120
    EXPECT_EQ(shown(dialog, "order-price-preview"), QStringLiteral("Cena netto: 335.00 zł"));
    // The clear coat has no paint yet: the panel says so and the order may still be saved.
    auto* warnings = dialog->findChild<OrderCardWarnings*>(QStringLiteral("paint-stock-warnings"));
    ASSERT_NE(warnings, nullptr);
    EXPECT_EQ(warnings->lines(), QStringList{QStringLiteral("Lakier (klar): nie przypisano farby z magazynu.")});

    ASSERT_TRUE(saved());
    const Order& order = onlyOrder();
    EXPECT_FALSE(order.addVat);
    EXPECT_DOUBLE_EQ(order.revenueGross, 335.0);
    EXPECT_TRUE(order.requiresPrimer);
    EXPECT_EQ(order.primerBillingMode, QStringLiteral("item"));
    EXPECT_DOUBLE_EQ(order.primerPricePerItem, 10.0);
    EXPECT_DOUBLE_EQ(order.primerPricePerM2, 0.0);
    EXPECT_EQ(order.primerPowderId, primerCard);
    // 2 m² at 0.25 kg/m² gives 0.5 kg: the primer is billed by item here, but its paint use still
    // follows the area.
    EXPECT_DOUBLE_EQ(order.primerPowderKg, 0.5);
    EXPECT_TRUE(order.requiresClearcoat);
    EXPECT_DOUBLE_EQ(order.clearcoatPricePerM2, 12.5);
    EXPECT_EQ(order.clearcoatPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(order.clearcoatPowderKg, 0.0);
    EXPECT_TRUE(order.requiresSandblasting);
    EXPECT_EQ(order.sandblastingBillingMode, QStringLiteral("hour"));
    EXPECT_DOUBLE_EQ(order.sandblastingHourlyRate, 120.0);
    EXPECT_DOUBLE_EQ(order.sandblastingHours, 1.5);
    EXPECT_DOUBLE_EQ(order.sandblastingPricePerM2, 0.0);
    EXPECT_EQ(lastPayload().at("primer_id"), primerCard.toStdString());
}

// In the set mode a price stands for four rims and is scaled by the quantity: 6 rims at 400 give
// 400 × 6 / 4 = 600. By item the same 6 rims at 90 give 540.
TEST_F(TestNewOrderDialogPricing, RimOrderPricedPerSetIsSavedAsOneRenovationPrice)
{
    load();
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    control<QCheckBox>(dialog, "wheel-renovation-mode-switch")->click();
    processPendingEvents();
    EXPECT_TRUE(dialog->form().wheelRenovation);
    EXPECT_EQ(control<QLineEdit>(dialog, "order-item-name")->text(), QStringLiteral("Renowacja felg"));
    // Nothing was typed into the quantity, so the renovation fills in one set of 4; the next test
    // shows that a typed quantity is kept.
    EXPECT_EQ(control<QLineEdit>(dialog, "order-quantity")->text(), QStringLiteral("4"));
    EXPECT_FALSE(control(dialog, "order-area")->isVisibleTo(dialog));
    EXPECT_TRUE(control(dialog, "wheel-service-Odlakierowywanie felg")->isVisibleTo(dialog));
    EXPECT_FALSE(control(dialog, "primer-price")->isVisibleTo(dialog));
    // A new form already holds a topcoat, but the renovation starts without one, so the paint is
    // chosen again before the save.
    EXPECT_EQ(dialog->form().topcoatPowderId, std::nullopt);

    typeInto(control<QLineEdit>(dialog, "order-quantity"), QStringLiteral("6"));
    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("400"));
    control<QCheckBox>(dialog, "order-add-vat-switch")->click();
    processPendingEvents();
    EXPECT_EQ(shown(dialog, "order-price-preview"), QStringLiteral("Cena netto: 600.00 zł"));
    press(dialog, "painting-mode-item");
    // The 400 typed for a set would mean something else per item, so the change of mode empties
    // the field.
    EXPECT_TRUE(control<QLineEdit>(dialog, "painting-price")->text().isEmpty());
    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("90"));
    EXPECT_EQ(shown(dialog, "order-price-preview"), QStringLiteral("Cena netto: 540.00 zł"));
    press(dialog, "painting-mode-set");
    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("400"));
    choosePaint(dialog, QStringLiteral("Farba nawierzchniowa z magazynu"), topcoatCard);

    ASSERT_TRUE(saved());
    const Order& order = onlyOrder();
    EXPECT_TRUE(order.isWheelRenovation);
    EXPECT_TRUE(order.requiresStripping);
    EXPECT_EQ(order.quantity, 6);
    EXPECT_EQ(order.paintingBillingMode, QStringLiteral("set"));
    // The set price shares the per-item field, so this 400.0 is the price of four rims and can be
    // read only together with the billing mode.
    EXPECT_DOUBLE_EQ(order.paintingPricePerItem, 400.0);
    EXPECT_DOUBLE_EQ(order.paintingPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(order.revenueGross, 600.0);
    EXPECT_EQ(order.reservedPowderId, topcoatCard);
    EXPECT_EQ(order.ralColor, QStringLiteral("RAL 9005"));
}

// The colour service is switched off inside the renovation. Leaving the renovation must bring back
// the topcoat, the price per m² and the hidden fields, or an ordinary order would be taken without
// its colour.
TEST_F(TestNewOrderDialogPricing, SwitchingTheRenovationOffPaintsInColourAgain)
{
    load();
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "order-quantity"), QStringLiteral("2"));
    auto* wheels = control<QCheckBox>(dialog, "wheel-renovation-mode-switch");
    wheels->click();
    processPendingEvents();
    EXPECT_EQ(control<QLineEdit>(dialog, "order-quantity")->text(), QStringLiteral("2"));
    control<QCheckBox>(dialog, "wheel-service-Malowanie kolorem-switch")->click();
    processPendingEvents();
    EXPECT_FALSE(dialog->form().topcoat);

    wheels->click();
    processPendingEvents();
    EXPECT_FALSE(dialog->form().wheelRenovation);
    EXPECT_TRUE(dialog->form().topcoat);
    EXPECT_EQ(dialog->form().paintingMode, QStringLiteral("m2"));
    EXPECT_TRUE(control(dialog, "order-area")->isVisibleTo(dialog));
    EXPECT_TRUE(control(dialog, "order-ral-color")->isVisibleTo(dialog));
    EXPECT_FALSE(control(dialog, "wheel-service-Odlakierowywanie felg")->isVisibleTo(dialog));
}

// The paint is deleted from the store while the dialog still holds its id. The save must notice
// this before it writes anything.
TEST_F(TestNewOrderDialogPricing, ChosenTopcoatThatLeftTheStockBlocksTheSave)
{
    load();
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Brama"));
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("4"));
    ASSERT_EQ(dialog->form().topcoatPowderId, topcoatCard);
    const std::optional<QString> refusal = runTask(m_store->deletePowder(*m_store->powderById(topcoatCard)));
    ASSERT_EQ(refusal, std::nullopt);
    ASSERT_FALSE(m_store->powderById(topcoatCard));
    // Counted after the deletion, which may queue an operation of its own; the refused save must
    // add nothing to this number.
    const qsizetype queued = m_store->data().pendingOperations.size();

    press(dialog, "order-intake-save");
    EXPECT_EQ(shown(dialog, "order-intake-error"), QStringLiteral("Wybrana farba nie jest już dostępna. Wybierz ją "
                                                                  "ponownie lub przypisz później. Pozostałe dane "
                                                                  "zachowano."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_store->data().orders.isEmpty());
    EXPECT_EQ(m_store->data().pendingOperations.size(), queued);
    // The id has to go: were it kept, the next press would meet the same check and be refused
    // again.
    EXPECT_EQ(dialog->form().topcoatPowderId, std::nullopt);
    EXPECT_EQ(dialog->form().itemName, QStringLiteral("Brama"));
    QComboBox* topcoat = paintField(dialog, QStringLiteral("Farba nawierzchniowa z magazynu"));
    ASSERT_NE(topcoat, nullptr);
    EXPECT_EQ(topcoat->currentText(), QStringLiteral("Przypiszę farbę później"));

    // The form now assigns the paint later: the next press saves.
    ASSERT_TRUE(saved());
    EXPECT_EQ(onlyOrder().reservedPowderId, std::nullopt);
}

// Having no paint yet is not the same as having no topcoat: the layer stays required, with 0 kg
// reserved, no cost and the colour typed in the field.
TEST_F(TestNewOrderDialogPricing, PaintAssignedLaterSavesWithoutAReservation)
{
    load();
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Rama"));
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("2"));
    choosePaint(dialog, QStringLiteral("Farba nawierzchniowa z magazynu"), std::nullopt);
    EXPECT_EQ(dialog->form().topcoatPowderId, std::nullopt);
    // The colour of the paint chosen before stays in the field that shows again.
    EXPECT_EQ(control<QLineEdit>(dialog, "order-ral-color")->text(), QStringLiteral("RAL 9005"));
    auto* warnings = dialog->findChild<OrderCardWarnings*>(QStringLiteral("paint-stock-warnings"));
    ASSERT_NE(warnings, nullptr);
    EXPECT_EQ(warnings->lines(), QStringList{QStringLiteral("Farba nawierzchniowa: nie przypisano farby z magazynu.")});
    typeInto(control<QLineEdit>(dialog, "order-ral-color"), QStringLiteral("RAL 7016"));

    ASSERT_TRUE(saved());
    const Order& order = onlyOrder();
    EXPECT_TRUE(order.requiresTopcoat);
    EXPECT_EQ(order.reservedPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(order.reservedPowderKg, 0.0);
    EXPECT_DOUBLE_EQ(order.powderCost, 0.0);
    EXPECT_EQ(order.ralColor, QStringLiteral("RAL 7016"));
    // The key is sent with a null value; at() throws when it is missing, so this also checks that
    // it was not left out.
    EXPECT_TRUE(lastPayload().at("topcoat_id").is_null());
}

// Fixes the order of the checks: with the name missing and the price negative, the name is
// reported first and the price only once the name is there.
TEST_F(TestNewOrderDialogPricing, InvalidPriceBlocksTheSaveAfterTheRequiredData)
{
    load();
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("-3"));
    EXPECT_EQ(shown(dialog, "order-price-preview"), QStringLiteral("Sprawdź powierzchnię, ceny i czas pracy."));
    press(dialog, "order-intake-save");
    EXPECT_EQ(shown(dialog, "order-intake-error"),
              QStringLiteral("Uzupełnij wymagane dane zlecenia. Wpisane dane pozostają w formularzu."));
    // The area is still empty here and the message moves on to the price, so the area is not among
    // the required data.
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Brama"));
    press(dialog, "order-intake-save");
    EXPECT_EQ(shown(dialog, "order-intake-error"),
              QStringLiteral("Sprawdź ceny i czas pracy. Wpisz liczbę nieujemną albo pozostaw puste pole do "
                             "uzupełnienia później."));
    EXPECT_EQ(control<QLineEdit>(dialog, "painting-price")->text(), QStringLiteral("-3"));
    EXPECT_TRUE(m_store->data().orders.isEmpty());
}

// The customer's default rate becomes the painting price: 35 × 2 m² = 70.00 net, 16.10 VAT and
// 86.10 gross. It must leave with the customer, or a one-off order would be priced at someone
// else's rate.
TEST_F(TestNewOrderDialogPricing, CustomerPartOfTheFormReachesThePricing)
{
    Json data = baseData();
    Customer withRate;
    withRate.id = QStringLiteral("55555555-5555-4555-8555-555555555555");
    withRate.name = QStringLiteral("Stal-Bud");
    withRate.defaultRateM2 = 35.0;
    data["customers"].push_back(withRate.toJson());
    load(data);
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("2"));
    auto* customers = control<QComboBox>(dialog, "order-customer");
    const int index = customers->findData(withRate.id);
    ASSERT_GE(index, 0);
    customers->setCurrentIndex(index);
    emit customers->activated(index);
    processPendingEvents();
    EXPECT_EQ(control<QLineEdit>(dialog, "painting-price")->text(), QStringLiteral("35.00"));
    EXPECT_EQ(shown(dialog, "order-price-preview"),
              QStringLiteral("Netto: 70.00 zł  •  VAT: 16.10 zł\nBrutto: 86.10 zł"));

    // A one-off customer has no rate: the price typed for the register customer goes.
    control<QCheckBox>(dialog, "order-walk-in")->click();
    processPendingEvents();
    EXPECT_TRUE(control<QLineEdit>(dialog, "painting-price")->text().isEmpty());
    EXPECT_EQ(shown(dialog, "order-price-preview"), QStringLiteral("Wycena do uzupełnienia — zlecenie można przyjąć."));
}

TEST_F(TestNewOrderDialogPricing, AreaCalculatorFillsTheTotalArea)
{
    load();
    NewOrderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("40"));
    auto* calculate = dialog->findChild<QAction*>(QStringLiteral("order-area-calculator"));
    ASSERT_NE(calculate, nullptr);
    EXPECT_EQ(calculate->toolTip(), QStringLiteral("Otwórz kalkulator powierzchni"));

    // Cancelled: the field stays as it was.
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("1"));
    calculate->trigger();
    processPendingEvents();
    auto* calculator = visibleWindow<AreaCalculator>();
    ASSERT_NE(calculator, nullptr);
    calculator->reject();
    processPendingEvents();
    EXPECT_EQ(dialog->form().area, QStringLiteral("1"));

    calculate->trigger();
    processPendingEvents();
    calculator = visibleWindow<AreaCalculator>();
    ASSERT_NE(calculator, nullptr);
    control<QComboBox>(calculator, "area-kind")->setCurrentIndex(1); // one side of a sheet
    typeInto(control<QLineEdit>(calculator, "area-length"), QStringLiteral("2345,6"));
    typeInto(control<QLineEdit>(calculator, "area-width"), QStringLiteral("1000"));
    press(calculator, "area-use");
    // 2345.6 × 1000 mm is 2.3456 m² and is rounded to three places. The price uses the rounded
    // figure: 2.346 × 40 = 93.84, where 2.3456 × 40 would show 93.82.
    EXPECT_EQ(control<QLineEdit>(dialog, "order-area")->text(), QStringLiteral("2.346"));
    EXPECT_EQ(dialog->form().area, QStringLiteral("2.346"));
    EXPECT_EQ(shown(dialog, "order-price-preview"),
              QStringLiteral("Netto: 93.84 zł  •  VAT: 21.58 zł\nBrutto: 115.42 zł"));
}

} // namespace
} // namespace tinctoria::test
