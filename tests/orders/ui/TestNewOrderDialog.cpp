// The new-order editor offscreen over a workshop whose backend cannot be reached: what it shows, what it refuses,
// the element dialog, and an order saved on the device that waits for synchronisation.

#include "support/NewOrderDialogDriver.h"
#include "support/OrderListSupport.h"
#include "support/OrdersFixture.h"

#include "orders/ui/OrderCardBadges.h"
#include "orders/ui/blocks/OrderWeightField.h"
#include "orders/ui/labels/OrderQrLabelDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace tinctoria::test {
namespace {

// Drives the new-order editor through its named controls over a local store with no backend in
// reach. A test loads the workshop data, opens the editor, finds its window, fills fields and
// presses buttons, then compares the form, the visible labels and the store. The editor runs as a
// task whose done flag turns true once the whole opening has ended, including a label dialog that
// may follow the save. A saved order stays in the store with a queued operation. The last test
// needs no editor and checks the chips of an order card directly.
class TestNewOrderDialog : public OrdersFixture {
protected:
    void TearDown() override { closeOpenDialogs(); }

    // Gives an empty text for a label that is missing or hidden as well as for one without words,
    // so an empty result means that the user sees no message.
    static QString label(QWidget* root, const char* name)
    {
        auto* line = control<QLabel>(root, name);
        return line && line->isVisibleTo(root) ? line->text() : QString();
    }
};

// With no customers to choose from, the editor opens with the one-off customer already switched
// on.
TEST_F(TestNewOrderDialog, EmptyRegisterOpensWithAOneOffCustomer)
{
    Json data = baseData();
    data["customers"] = Json::array();
    load(data);
    OpenedEditor editor = openEditor(*m_store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Przyjmij nowe zlecenie"));
    auto* walkIn = control<QCheckBox>(dialog, "order-walk-in");
    EXPECT_TRUE(walkIn->isChecked());
    EXPECT_TRUE(control(dialog, "order-walk-in-name")->isVisibleTo(dialog));
    EXPECT_FALSE(control(dialog, "order-customer")->isVisibleTo(dialog));

    // Switching the one-off customer off leaves neither choice usable, so a help text tells the
    // user how to go on.
    walkIn->click();
    processPendingEvents();
    EXPECT_FALSE(control(dialog, "order-walk-in-name")->isVisibleTo(dialog));
    EXPECT_EQ(label(dialog, "order-customer-help"),
              QStringLiteral("Włącz klienta jednorazowego lub dodaj klienta do kartoteki."));
    // Nothing is marked before the first save.
    EXPECT_TRUE(label(dialog, "order-customer-error").isEmpty());
    EXPECT_TRUE(label(dialog, "order-item-name-error").isEmpty());
    // The button for the full form has no use here, since the loaded preferences hide no section.
    EXPECT_TRUE(control(dialog, "order-intake-full-form")->isHidden());

    // Cancelling ends the opening without an order, a queued operation or a notice.
    press(dialog, "order-intake-cancel");
    EXPECT_TRUE(waitUntil([&] { return *editor.done; }));
    EXPECT_TRUE(m_store->data().orders.isEmpty());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(snackText(*editor.page).isEmpty());
}

// One press of save checks all the fields and marks each faulty one, while the line at the bottom
// names a single thing to do.
TEST_F(TestNewOrderDialog, FailedChecksMarkTheFieldsAndKeepEverythingTyped)
{
    load();
    OpenedEditor editor = openEditor(*m_store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    // The register has customers here, so the one-off customer has to be switched on before its
    // name and phone can be typed.
    control<QCheckBox>(dialog, "order-walk-in")->click();
    processPendingEvents();
    typeInto(control<QLineEdit>(dialog, "order-walk-in-name"), QStringLiteral("Adam"));
    typeInto(control<QLineEdit>(dialog, "order-weight-kg"), QStringLiteral("1e3"));
    typeInto(control<QLineEdit>(dialog, "order-quantity"), QStringLiteral("abc"));

    press(dialog, "order-intake-save");
    // Several fields are wrong, but a weight that cannot be read takes the summary line, since the
    // user can also solve it by leaving the field empty.
    EXPECT_EQ(label(dialog, "order-intake-error"),
              QStringLiteral("Sprawdź pole „Waga zlecenia”. Możesz też pozostawić je puste."));
    EXPECT_EQ(label(dialog, "order-weight-kg-error"), QStringLiteral("Podaj wagę w kg, maks. 3 miejsca po przecinku."));
    EXPECT_EQ(label(dialog, "order-item-name-error"), QStringLiteral("Podaj nazwę elementu"));
    // Text that is no number gets the same message as a quantity below one.
    EXPECT_EQ(label(dialog, "order-quantity-error"), QStringLiteral("Minimum 1"));
    EXPECT_TRUE(label(dialog, "order-walk-in-name-error").isEmpty());
    EXPECT_EQ(label(dialog, "order-walk-in-phone-error"), QStringLiteral("Podaj telefon klienta"));

    // With a readable weight the summary falls back to the general text for the fields that are
    // still missing.
    typeInto(control<QLineEdit>(dialog, "order-weight-kg"), QStringLiteral("12,5"));
    press(dialog, "order-intake-save");
    EXPECT_EQ(label(dialog, "order-intake-error"),
              QStringLiteral("Uzupełnij wymagane dane zlecenia. Wpisane dane pozostają w formularzu."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLineEdit>(dialog, "order-walk-in-name")->text(), QStringLiteral("Adam"));
    // The form keeps the weight as typed, with its comma.
    EXPECT_EQ(dialog->form().weight, QStringLiteral("12,5"));
    EXPECT_TRUE(m_store->data().orders.isEmpty());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

// The first element lives in the main form and the further ones in extraItems. Their buttons count
// from the first element, so edit-2 and remove-2 act on extraItems at index 0.
TEST_F(TestNewOrderDialog, ElementsAreAddedEditedAndRemovedWithTheirTotals)
{
    load();
    OpenedEditor editor = openEditor(*m_store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Brama"));
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("4"));
    EXPECT_FALSE(control(dialog, "intake-items-total")->isVisibleTo(dialog)); // only the add button so far

    // The arguments are name, quantity and area. The empty area of the second element counts as
    // zero in the total.
    addElement(dialog, QStringLiteral("Furtka"), QStringLiteral("2"), QStringLiteral("1,5"));
    addElement(dialog, QStringLiteral("Słupek"), QStringLiteral("3"), QString());
    ASSERT_EQ(dialog->form().extraItems.size(), 2);
    // 1 + 2 + 3 = 6 pieces and 4 + 1.5 + 0 = 5.5 m². The area belongs to the whole position and is
    // not multiplied by the quantity, which would give 7 m².
    EXPECT_EQ(label(dialog, "intake-items-total"), QStringLiteral("Razem: 3 pozycje • 6 szt. • 5.50 m²"));
    EXPECT_NE(control(dialog, "intake-item-card-3"), nullptr);

    // A refused element keeps its dialog open with the reason.
    press(dialog, "add-intake-item");
    auto* itemDialog = visibleWindow<OrderItemDialog>();
    ASSERT_NE(itemDialog, nullptr);
    EXPECT_EQ(itemDialog->windowTitle(), QStringLiteral("Dodaj pozycję"));
    typeInto(control<QLineEdit>(itemDialog, "intake-item-name"), QStringLiteral("Kratka"));
    typeInto(control<QLineEdit>(itemDialog, "intake-item-quantity"), QStringLiteral("0"));
    press(itemDialog, "intake-item-save");
    EXPECT_TRUE(itemDialog->isVisible());
    EXPECT_EQ(label(itemDialog, "intake-item-quantity-error"), QStringLiteral("Podaj co najmniej 1 sztukę"));
    // Cancelling after a refused save drops the element, so the form still has two further ones.
    press(itemDialog, "intake-item-cancel");
    EXPECT_EQ(dialog->form().extraItems.size(), 2);

    press(dialog, "intake-item-edit-2");
    itemDialog = visibleWindow<OrderItemDialog>();
    ASSERT_NE(itemDialog, nullptr);
    EXPECT_EQ(itemDialog->windowTitle(), QStringLiteral("Edytuj pozycję"));
    // The area typed as 1,5 comes back from the stored number with a decimal point.
    EXPECT_EQ(control<QLineEdit>(itemDialog, "intake-item-area")->text(), QStringLiteral("1.5"));
    typeInto(control<QLineEdit>(itemDialog, "intake-item-quantity"), QStringLiteral("5"));
    press(itemDialog, "intake-item-save");
    EXPECT_EQ(dialog->form().extraItems.first().quantity, 5);
    // 1 + 5 + 3 = 9 pieces. The area stays at 5.50 m² because a larger quantity does not change
    // it.
    EXPECT_EQ(label(dialog, "intake-items-total"), QStringLiteral("Razem: 3 pozycje • 9 szt. • 5.50 m²"));

    // Removing the first of the further elements moves the next one to its place and takes its 5
    // pieces and 1.5 m² out of the total.
    press(dialog, "intake-item-remove-2");
    ASSERT_EQ(dialog->form().extraItems.size(), 1);
    EXPECT_EQ(dialog->form().extraItems.first().name, QStringLiteral("Słupek"));
    EXPECT_EQ(label(dialog, "intake-items-total"), QStringLiteral("Razem: 2 pozycje • 4 szt. • 4.00 m²"));
    EXPECT_TRUE(m_store->data().orders.isEmpty());
}

// The two further elements have equal contents, so a search by value would find the first of them.
// The position on the button has to decide.
TEST_F(TestNewOrderDialog, IdenticalElementsAreEditedByTheirPosition)
{
    load();
    OpenedEditor editor = openEditor(*m_store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    addElement(dialog, QStringLiteral("Felga"), QStringLiteral("1"), QString());
    addElement(dialog, QStringLiteral("Felga"), QStringLiteral("1"), QString());
    ASSERT_EQ(dialog->form().extraItems.size(), 2);

    // The third element of the order (the second further one) is edited; the first further one stays.
    press(dialog, "intake-item-edit-3");
    auto* itemDialog = visibleWindow<OrderItemDialog>();
    ASSERT_NE(itemDialog, nullptr);
    typeInto(control<QLineEdit>(itemDialog, "intake-item-quantity"), QStringLiteral("4"));
    press(itemDialog, "intake-item-save");
    // The first twin keeps its quantity of 1, which proves that the edit went to the right one.
    EXPECT_EQ(dialog->form().extraItems.at(0).quantity, 1);
    EXPECT_EQ(dialog->form().extraItems.at(1).quantity, 4);
}

TEST_F(TestNewOrderDialog, WalkInOrderIsSavedOnTheDeviceAndWaits)
{
    load();
    // The order number contains the year, so the clock is fixed to keep ZL/2026/0001 true on
    // whatever day the test runs.
    FixedClock clock(localAt(2026, 6, 15, 10));
    OpenedEditor editor = openEditor(*m_store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    // Read before saving, because the dialog may be gone afterwards. The order must be stored
    // under the id that the form had from its opening.
    const QString orderId = dialog->form().orderId;
    control<QCheckBox>(dialog, "order-walk-in")->click();
    processPendingEvents();
    typeInto(control<QLineEdit>(dialog, "order-walk-in-name"), QStringLiteral(" Adam Zieliński "));
    typeInto(control<QLineEdit>(dialog, "order-walk-in-phone"), QStringLiteral("600 100 200"));
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Rama roweru"));
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("1,25"));
    typeInto(control<QLineEdit>(dialog, "order-weight-kg"), QStringLiteral("7,5"));

    press(dialog, "order-intake-save");
    // Saving runs as a task, so the store is read only after the opening has ended.
    ASSERT_TRUE(waitUntil([&] { return *editor.done; }));

    ASSERT_EQ(m_store->data().orders.size(), 1);
    const Order& order = m_store->data().orders.first();
    EXPECT_EQ(order.id, orderId);
    EXPECT_EQ(order.number, QStringLiteral("ZL/2026/0001"));
    // A one-off customer has no entry in the register: the customer id stays empty, and the name
    // and phone are kept in the order itself, the name without its outer blanks.
    EXPECT_TRUE(order.customerId.isEmpty());
    EXPECT_EQ(order.walkInName, QStringLiteral("Adam Zieliński"));
    EXPECT_EQ(order.walkInPhone, QStringLiteral("600 100 200"));
    EXPECT_EQ(order.weightKg, 7.5);
    EXPECT_DOUBLE_EQ(order.areaM2, 1.25);
    // The test picked no paint. The card was proposed by the form and is reserved by the saved
    // order.
    EXPECT_EQ(order.reservedPowderId, topcoatCard);
    // Exactly one operation waits for the backend, and the notice tells the user that the order is
    // on the device for now.
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("create_order")});
    EXPECT_EQ(snackText(*editor.page), QStringLiteral("Zlecenie zapisano na urządzeniu. Oczekuje na synchronizację."));

    // The card's chips flag the one-off customer; the area is given.
    const OrderCardBadges badges(order, true);
    EXPECT_TRUE(badges.texts().contains(QStringLiteral("Klient jednorazowy")));
    EXPECT_FALSE(badges.texts().contains(QStringLiteral("Powierzchnia do uzupełnienia")));

    // The file keeps the order and its creation for the next start.
    const Json saved = readData();
    EXPECT_EQ(saved.at("orders").size(), 1u);
    EXPECT_EQ(saved.at("pendingOperations").size(), 1u);
}

// The tick for the label adds a second dialog after the save, and the editor's task stays open
// until that one is closed.
TEST_F(TestNewOrderDialog, LabelDialogOfTheSavedOrderOpensWhenAskedFor)
{
    load();
    OpenedEditor editor = openEditor(*m_store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* printLabel = control<QCheckBox>(dialog, "order-print-label");
    ASSERT_NE(printLabel, nullptr);
    EXPECT_TRUE(printLabel->isVisibleTo(dialog));
    // The label is not printed unless asked for, so the box starts without a tick.
    EXPECT_FALSE(printLabel->isChecked());
    printLabel->click();
    control<QCheckBox>(dialog, "order-walk-in")->click();
    processPendingEvents();
    EXPECT_TRUE(dialog->form().printLabelAfterSave);
    typeInto(control<QLineEdit>(dialog, "order-walk-in-name"), QStringLiteral("Adam Zieliński"));
    typeInto(control<QLineEdit>(dialog, "order-walk-in-phone"), QStringLiteral("600 100 200"));
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Rama roweru"));
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("1,25"));

    press(dialog, "order-intake-save");
    // Waiting for the done flag would run out here, because the task is itself waiting for the
    // label dialog.
    ASSERT_TRUE(waitUntil([] { return visibleWindow<OrderQrLabelDialog>() != nullptr; }));
    ASSERT_EQ(m_store->data().orders.size(), 1);
    // This variable hides the helper of the same name for the rest of the test, so the texts are
    // read through control.
    auto* label = visibleWindow<OrderQrLabelDialog>();
    EXPECT_EQ(control<QLabel>(label, "order-qr-label-number")->text(), m_store->data().orders.first().number);
    EXPECT_EQ(control<QLabel>(label, "order-qr-label-customer")->text(), QStringLiteral("Adam Zieliński"));
    // The editor's opening ends only once the label dialog has closed.
    processPendingEvents();
    // The events are processed first, so that an opening that ended too early would show up here.
    EXPECT_FALSE(*editor.done);
    label->reject();
    EXPECT_TRUE(waitUntil([&] { return *editor.done; }));
}

// A draft only prefills the form. The customer must be one from the register, and whatever the
// draft leaves open stays open for the user.
TEST_F(TestNewOrderDialog, DraftNeedsARegisterCustomerAndPrefillsTheElement)
{
    load();
    AiOrderDraft draft;
    draft.itemName = QStringLiteral("Balustrada");
    draft.ralColor = QStringLiteral("RAL 7016");
    draft.notes = QStringLiteral("Odbiór w piątek");

    // An unknown customer id ends the opening at once: no editor appears, and the page shows the
    // reason.
    OpenedEditor refused = openEditor(*m_store, draft, QStringLiteral("not-in-register"));
    EXPECT_TRUE(waitUntil([&] { return *refused.done; }));
    EXPECT_EQ(visibleWindow<NewOrderDialog>(), nullptr);
    EXPECT_EQ(snackText(*refused.page),
              QStringLiteral("Wskaż aktualnego klienta z kartoteki. Szkic AI nie wybiera klienta automatycznie."));

    OpenedEditor editor = openEditor(*m_store, draft, customerA);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(control(dialog, "order-intake-draft")->isVisibleTo(dialog));
    EXPECT_EQ(control<QLineEdit>(dialog, "order-item-name")->text(), QStringLiteral("Balustrada"));
    // The draft has no quantity, so the field stays empty and is not filled with a guess of 1.
    EXPECT_TRUE(control<QLineEdit>(dialog, "order-quantity")->text().isEmpty());
    EXPECT_EQ(control<QPlainTextEdit>(dialog, "order-notes")->toPlainText(), QStringLiteral("Odbiór w piątek"));
    EXPECT_EQ(control<QComboBox>(dialog, "order-customer")->currentData().toString(), customerA);
    // The draft names RAL 7016, but a colour does not choose a stock card. Nor is a card proposed,
    // as happens for an order without a draft.
    EXPECT_EQ(dialog->form().topcoatPowderId, std::nullopt);
}

// Preferences of the company can hide sections, and the button brings them all back for this one
// order.
TEST_F(TestNewOrderDialog, HiddenSectionsAndTheFullForm)
{
    Json data = baseData();
    data["orderFormPreferences"] = Json{{"weight", false}, {"deadline", false}, {"notes", false}, {"qr_label", false}};
    load(data);
    OpenedEditor editor = openEditor(*m_store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    // Makes sure that the preferences were read from the data, so that a hidden field below is not
    // hidden for another reason.
    ASSERT_FALSE(m_store->data().orderFormPreferences.weight);
    EXPECT_FALSE(dialog->findChild<OrderWeightField*>()->isVisibleTo(dialog));
    EXPECT_FALSE(control(dialog, "order-deadline-card")->isVisibleTo(dialog));
    EXPECT_FALSE(control(dialog, "order-notes")->isVisibleTo(dialog));
    EXPECT_FALSE(control(dialog, "order-print-label")->isVisibleTo(dialog));
    // The quantity is not among the sections switched off, so it stays in the short form.
    EXPECT_TRUE(control(dialog, "order-quantity")->isVisibleTo(dialog));

    press(dialog, "order-intake-full-form");
    EXPECT_TRUE(dialog->findChild<OrderWeightField*>()->isVisibleTo(dialog));
    EXPECT_TRUE(control(dialog, "order-deadline-card")->isVisibleTo(dialog));
    EXPECT_TRUE(control(dialog, "order-notes")->isVisibleTo(dialog));
    EXPECT_TRUE(control(dialog, "order-print-label")->isVisibleTo(dialog));
    // Once the full form is shown, the button has done its work and disappears.
    EXPECT_FALSE(control(dialog, "order-intake-full-form")->isVisibleTo(dialog));
    EXPECT_FALSE(m_store->data().orderFormPreferences.weight); // the company's layout is not changed
}

// The chips set the due day counted from today and keep the time of day.
TEST_F(TestNewOrderDialog, DeadlineChipsMoveTheDueDay)
{
    load();
    // Set before the editor opens, since the first due day is worked out from it: 15 June plus 7
    // days is 22 June.
    FixedClock clock(localAt(2026, 6, 15, 10, 30));
    OpenedEditor editor = openEditor(*m_store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(control<QPushButton>(dialog, "order-deadline-date")->text(),
              QStringLiteral("22.06.2026 • Termin za 7 dni"));
    press(dialog, "order-deadline-plus-1");
    EXPECT_EQ(dialog->form().dueAt, localAt(2026, 6, 16, 10, 30));
    EXPECT_EQ(control<QPushButton>(dialog, "order-deadline-date")->text(), QStringLiteral("16.06.2026 • Termin jutro"));
    // 15 + 14 = 29. The days count from today and not from the day chosen before, which would give
    // 30 June.
    press(dialog, "order-deadline-plus-14");
    EXPECT_EQ(dialog->form().dueAt, localAt(2026, 6, 29, 10, 30));
}

// The chips depend on the order and on whether the viewer may see prices, which is the second
// argument.
TEST(TestOrderCardBadges, ChipsFollowTheOrderAndThePriceRight)
{
    Order walkIn = gateOrder();
    walkIn.customerId.clear();
    walkIn.walkInName = QStringLiteral("Adam");
    // A price of zero counts as not yet set. The chip for it appears only for a viewer with the
    // price right.
    walkIn.paintingPricePerM2 = 0.0;
    EXPECT_EQ(OrderCardBadges(walkIn, true).texts(),
              (QStringList{QStringLiteral("Klient jednorazowy"), QStringLiteral("Wycena do uzupełnienia")}));
    EXPECT_EQ(OrderCardBadges(walkIn, false).texts(), QStringList{QStringLiteral("Klient jednorazowy")});

    // The copy keeps the one-off name and the zero price, yet an internal order shows neither of
    // those chips. The missing area is still flagged.
    Order internal = walkIn;
    internal.isInternal = true;
    internal.areaM2 = 0.0;
    EXPECT_EQ(OrderCardBadges(internal, true).texts(), QStringList{QStringLiteral("Powierzchnia do uzupełnienia")});

    // Rims are priced per piece, so an area of zero is not missing data. With no chip left to
    // show, the whole widget hides itself.
    Order rims = gateOrder();
    rims.isWheelRenovation = true;
    rims.areaM2 = 0.0;
    rims.paintingPricePerItem = 400.0;
    const OrderCardBadges none(rims, true);
    EXPECT_TRUE(none.texts().isEmpty());
    EXPECT_TRUE(none.isHidden());
}

} // namespace
} // namespace tinctoria::test
