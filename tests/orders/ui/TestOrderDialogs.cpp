// The element, area calculator, quality issue and details dialogs offscreen, over a store whose backend cannot be
// reached: what they show, what they save through the store and when they stay open.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "base/StartDetached.h"
#include "orders/ui/AreaCalculator.h"
#include "orders/ui/details/OrderDetailsDialog.h"
#include "orders/ui/details/OrderHistoryList.h"
#include "orders/ui/elements/OrderElementDialog.h"
#include "orders/ui/quality/QualityIssueDialog.h"
#include "shell/ui/AppTheme.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Fixed ids let a test open a given element and check which one is left after a deletion.
const QString itemA = QStringLiteral("55555555-5555-4555-8555-55555555555a");
const QString itemB = QStringLiteral("55555555-5555-4555-8555-55555555555b");

// Both parameters are taken by value, so the coroutine frame keeps the task and the flag alive
// after the caller has returned. The flag is set only once the awaited task has finished, and
// stays false while its dialog is open.
QCoro::Task<void> track(QCoro::Task<void> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

template<typename T>
T* shownDialog()
{
    // Dialogs that were closed but not yet deleted are still in this list, so visibility is
    // checked as well as the type. That lets a test open a second dialog of the same type and get
    // the new one. The result is null when none is showing.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

template<typename T = QLineEdit>
T* field(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    // A fatal ASSERT can't be used in a function that returns a value, so a missing child is
    // recorded as a failure and null is returned. Callers use the result directly, so the name and
    // the type must both match.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void type(QLineEdit* edit, const QString& text)
{
    // setText replaces the whole content, including any prefilled value, and emits textChanged but
    // not textEdited.
    edit->setText(text);
    processPendingEvents();
}

void click(QWidget* dialog, const char* button)
{
    // click() does nothing on a disabled button, so a test relying on its effect needs the button
    // to be enabled first.
    field<QPushButton>(dialog, button)->click();
    processPendingEvents();
}

OrderItem element(const QString& id, const QString& name, qint64 quantity, double area)
{
    OrderItem item;
    item.id = id;
    item.name = name;
    item.quantity = quantity;
    item.areaM2 = area;
    item.ralColor = QStringLiteral("RAL 9005");
    return item;
}

class TestOrderDialogs : public OrdersFixture {
protected:
    // Builds the order most tests share: element A has an area of 4.0 and element B has none. That
    // missing area decides which element the area dialog opens and keeps the order's area
    // incomplete until a test fills it in.
    Order order(bool wheel = false, bool internal = false) const
    {
        Order value = gateOrder();
        value.isWheelRenovation = wheel;
        value.isInternal = internal;
        value.acceptedByName = QStringLiteral("Anna Nowak");
        value.notes = QStringLiteral("Odbiór w piątek");
        value.requiresPrimer = true;
        value.primerPricePerM2 = 10.0;
        // The elements go in through copyWith, after the plain fields are set, so the copy carries
        // both.
        Order::Changes changes;
        changes.items = QList<OrderItem>{element(itemA, QStringLiteral("Brama"), 1, 4.0),
                                         element(itemB, QStringLiteral("Wsporniki"), 6, 0.0)};
        return value.copyWith(changes);
    }

    // The role and the two rights are written into the base data before loading, so the store
    // starts out with them. The defaults describe an owner who may edit orders and see prices.
    void loadMember(const Order& value, const char* role = "owner", bool editOrders = true, bool prices = true)
    {
        Json data = baseData();
        data["memberRole"] = role;
        data["canEditOrders"] = editOrders;
        data["canViewPrices"] = prices;
        loadWithOrders({value}, data);
    }

    // Starts an opener; the flag turns true once the dialog it opened has closed.
    static std::shared_ptr<bool> start(QCoro::Task<void> opener)
    {
        // The flag is shared between the test and the tracking coroutine, so a test may ignore the
        // returned pointer, as some do, without leaving the coroutine a dangling one.
        auto done = std::make_shared<bool>(false);
        QCoro::Task<void> tracked = track(std::move(opener), done);
        startDetached(std::move(tracked));
        // Lets the opener run as far as showing its dialog, so that callers can look for it with
        // shownDialog right after start returns.
        processPendingEvents();
        return done;
    }

    // Reads the store afresh on each call, so checks after a save see the saved order. At least
    // one order must be loaded.
    const Order& held() const { return *m_store->data().orders.begin(); }

    // Saves write the data file on a worker thread: wait for the dialog's end, not for a fixed number of turns.
    static bool closes(const std::shared_ptr<bool>& done)
    {
        return waitUntil([&done] { return *done; });
    }

    void TearDown() override
    {
        // Child dialogs go with their parents, so each one is deleted only while it still exists.
        QList<QPointer<QDialog>> dialogs;
        // Tests of refused saves end with their dialog still open. It is removed here, before the
        // fixture and its store are destroyed. Pointers are collected first and deleted
        // afterwards, because deleting one dialog can take others with it.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialogs.append(dialog);
        }
        for (const QPointer<QDialog>& dialog : dialogs)
            delete dialog.data();
    }
};

TEST_F(TestOrderDialogs, CalculatorShowsTheKindsFieldsAndEnablesItsResult)
{
    AreaCalculator calculator;
    calculator.show();
    auto* kind = field<QComboBox>(&calculator, "area-kind");
    auto* use = field<QPushButton>(&calculator, "area-use");
    auto* total = field<QLabel>(&calculator, "area-total");
    auto* edges = field<QCheckBox>(&calculator, "area-edges");
    ASSERT_EQ(kind->count(), 12);
    EXPECT_EQ(kind->currentText(), QStringLiteral("Blacha — obie strony"));
    EXPECT_EQ(field<QLabel>(&calculator, "area-kind-explanation")->text(),
              QStringLiteral("Liczone są dwie duże powierzchnie blachy."));
    EXPECT_EQ(total->text(), QStringLiteral("Łączna powierzchnia: 0.000 m²"));
    EXPECT_FALSE(use->isEnabled());

    // Lengths are in millimetres and the result in square metres: 1000 × 500 × 2 sides = 1,000,000
    // mm², which is 1.000 m².
    type(field(&calculator, "area-length"), QStringLiteral("1000"));
    type(field(&calculator, "area-width"), QStringLiteral("500"));
    EXPECT_EQ(total->text(), QStringLiteral("Łączna powierzchnia: 1.000 m²"));
    EXPECT_TRUE(use->isEnabled());
    EXPECT_EQ(edges->text(), QStringLiteral("Uwzględnij krawędzie"));
    // The edges add the perimeter times the thickness: 2 × (1000 + 500) × 2 = 6000 mm², or 0.006
    // m² on top of 1.000.
    edges->setChecked(true);
    type(field(&calculator, "area-thickness"), QStringLiteral("2"));
    EXPECT_EQ(total->text(), QStringLiteral("Łączna powierzchnia: 1.006 m²"));

    // The kind is chosen by its stored data, so the test doesn't depend on the list's order or
    // labels. Changing it clears the tick and renames it, while the length typed earlier stays and
    // is used in the next total.
    kind->setCurrentIndex(kind->findData(QStringLiteral("pipe")));
    processPendingEvents();
    EXPECT_FALSE(edges->isChecked());
    EXPECT_EQ(edges->text(), QStringLiteral("Uwzględnij końce"));
    EXPECT_TRUE(field(&calculator, "area-diameter")->isVisible());
    EXPECT_FALSE(field(&calculator, "area-width")->isVisible());
    EXPECT_TRUE(field<QCheckBox>(&calculator, "area-inside")->isVisible());
    type(field(&calculator, "area-diameter"), QStringLiteral("50"));
    // With the ends not counted, an empty thickness doesn't matter: π × 50 × 1000 is about 157,080
    // mm², shown as 0.157 m².
    type(field(&calculator, "area-thickness"), QString());
    EXPECT_EQ(total->text(), QStringLiteral("Łączna powierzchnia: 0.157 m²"));
    // Counting the ends makes the thickness necessary. As it is empty, the total falls back to
    // zero and the result can't be used, rather than showing an area without the ends.
    edges->setChecked(true);
    EXPECT_EQ(total->text(), QStringLiteral("Łączna powierzchnia: 0.000 m²"));
    EXPECT_FALSE(use->isEnabled());

    kind->setCurrentIndex(kind->findData(QStringLiteral("fence")));
    processPendingEvents();
    EXPECT_EQ(field<QLabel>(&calculator, "area-kind-explanation")->text(),
              QStringLiteral("Suma pionowych i poziomych profili w jednym przęśle."));
    EXPECT_TRUE(field(&calculator, "area-vertical")->isVisible());
    // The fence's own field starts with a default of 10, while the length field still holds the
    // 1000 typed for the sheet.
    EXPECT_EQ(field(&calculator, "area-vertical")->text(), QStringLiteral("10"));
    EXPECT_EQ(field(&calculator, "area-length")->text(), QStringLiteral("1000"));
    EXPECT_FALSE(edges->isVisible());
}

TEST_F(TestOrderDialogs, NewElementIsAddedWithTheCalculatorsAreaAndClosesTheDialog)
{
    const Order value = order();
    loadMember(value);
    // No element id is passed, which makes this dialog add an element instead of editing one.
    const auto done = start(showOrderElementDialog(nullptr, *m_store, value.id));
    auto* dialog = shownDialog<OrderElementDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dodaj element do ZL/2026/0001"));
    EXPECT_EQ(field<QPushButton>(dialog, "element-save")->text(), QStringLiteral("Dodaj"));
    EXPECT_EQ(field(dialog, "element-quantity")->text(), QStringLiteral("1"));
    EXPECT_EQ(field(dialog, "element-ral")->text(), QStringLiteral("RAL "));
    EXPECT_EQ(field<QToolButton>(dialog, "element-area-calculator")->toolTip(), QStringLiteral("Oblicz powierzchnię"));
    // No palette without the palette's search.
    EXPECT_EQ(dialog->findChild<QAction*>(QStringLiteral("element-ral-palette")), nullptr);

    // Nothing to save: the dialog stays, silently.
    type(field(dialog, "element-name"), QStringLiteral("Furtka"));
    // A quantity of zero is what blocks the save, since the name is already filled in. Neither an
    // error label nor a queued operation may result.
    type(field(dialog, "element-quantity"), QStringLiteral("0"));
    click(dialog, "element-save");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(field<QLabel>(dialog, "element-error")->isVisible());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    type(field(dialog, "element-quantity"), QStringLiteral("2"));
    field<QToolButton>(dialog, "element-area-calculator")->click();
    processPendingEvents();
    auto* calculator = shownDialog<AreaCalculator>();
    ASSERT_NE(calculator, nullptr);
    field<QComboBox>(calculator, "area-kind")->setCurrentIndex(1); // one side of a sheet
    // A decimal comma is accepted. One side gives 2345.6 × 1000 = 2,345,600 mm², or 2.3456 m²,
    // which reaches the element's field rounded to 2.346.
    type(field(calculator, "area-length"), QStringLiteral("2345,6"));
    type(field(calculator, "area-width"), QStringLiteral("1000"));
    click(calculator, "area-use");
    EXPECT_EQ(field(dialog, "element-area")->text(), QStringLiteral("2.346"));

    click(dialog, "element-save");
    ASSERT_TRUE(closes(done));
    // The order had two elements, and the new one is appended after them.
    ASSERT_EQ(held().items.size(), 3);
    const OrderItem& added = held().items.last();
    EXPECT_EQ(added.name, QStringLiteral("Furtka"));
    EXPECT_EQ(added.quantity, 2);
    // The saved area is the rounded figure from the field, not the 2.3456 the calculator worked
    // out.
    EXPECT_DOUBLE_EQ(added.areaM2, 2.346);
    // The untouched prefill "RAL " is saved without its trailing space.
    EXPECT_EQ(added.ralColor, QStringLiteral("RAL"));
    // Only the element is queued: element B still has no area, so no order patch goes with it,
    // unlike in the next test.
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("upsert")});
}

TEST_F(TestOrderDialogs, CompletingTheAreaEditsTheFirstElementWithoutOne)
{
    const Order value = order();
    loadMember(value);
    const auto done =
        start(showCompleteAreaDialog(nullptr, *m_store, value.id, [](QWidget*) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("RAL 3020");
        }));
    auto* dialog = shownDialog<OrderElementDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edytuj element"));
    // Element A already has its 4.0 m², so the dialog skips it and opens element B.
    EXPECT_EQ(field(dialog, "element-name")->text(), QStringLiteral("Wsporniki"));
    EXPECT_EQ(field(dialog, "element-area")->text(), QStringLiteral("0.0"));
    auto* palette = dialog->findChild<QAction*>(QStringLiteral("element-ral-palette"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->toolTip(), QStringLiteral("Wybierz z palety RAL"));
    palette->trigger();
    processPendingEvents();
    EXPECT_EQ(field(dialog, "element-ral")->text(), QStringLiteral("RAL 3020"));

    type(field(dialog, "element-area"), QStringLiteral("1,25"));
    click(dialog, "element-save");
    ASSERT_TRUE(closes(done));
    // The element is edited in place: it keeps its position in the list and takes both the typed
    // area and the picked colour.
    EXPECT_DOUBLE_EQ(held().items[1].areaM2, 1.25);
    EXPECT_EQ(held().items[1].ralColor, QStringLiteral("RAL 3020"));
    // The area is complete now, so the order's price went with the element.
    EXPECT_EQ(queuedTypes(), (QStringList{QStringLiteral("upsert"), QStringLiteral("patch_order")}));
}

TEST_F(TestOrderDialogs, WheelOrdersHaveNoAreaFieldAndKeepTheElementsArea)
{
    const Order value = order(true);
    loadMember(value);
    // Passing an element id opens that element for editing. `done` isn't const because the second
    // half of the test starts another dialog with it.
    auto done = start(showOrderElementDialog(nullptr, *m_store, value.id, itemA));
    auto* dialog = shownDialog<OrderElementDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("element-area")), nullptr);
    EXPECT_EQ(dialog->findChild<QToolButton*>(QStringLiteral("element-area-calculator")), nullptr);
    type(field(dialog, "element-quantity"), QStringLiteral("4"));
    click(dialog, "element-save");
    ASSERT_TRUE(closes(done));
    // The dialog has no area field for this order, yet saving a new quantity must not wipe the
    // area the element already had.
    EXPECT_DOUBLE_EQ(held().items[0].areaM2, 4.0);
    EXPECT_EQ(held().items[0].quantity, 4);

    done = start(showOrderElementDialog(nullptr, *m_store, value.id));
    dialog = shownDialog<OrderElementDialog>();
    ASSERT_NE(dialog, nullptr);
    type(field(dialog, "element-name"), QStringLiteral("Felgi"));
    click(dialog, "element-save");
    ASSERT_TRUE(closes(done));
    ASSERT_EQ(held().items.size(), 3);
    // A new element on a wheel order has no area to inherit and none to type, so it is saved with
    // zero.
    EXPECT_DOUBLE_EQ(held().items[2].areaM2, 0.0);
}

TEST_F(TestOrderDialogs, ARefusedElementKeepsTheDialogWithTheReason)
{
    const Order value = order();
    // The member lacks the right to edit orders. The dialog still opens, and the refusal comes
    // only on saving.
    loadMember(value, "worker", false);
    const auto done = start(showOrderElementDialog(nullptr, *m_store, value.id));
    auto* dialog = shownDialog<OrderElementDialog>();
    ASSERT_NE(dialog, nullptr);
    type(field(dialog, "element-name"), QStringLiteral("Furtka"));
    click(dialog, "element-save");
    auto* error = field<QLabel>(dialog, "element-error");
    // The refusal may arrive after the click's events have been processed, so the test waits for
    // the label instead of checking it once.
    EXPECT_TRUE(waitUntil([error] { return error->isVisible(); }));
    EXPECT_FALSE(*done);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Brak uprawnień do edycji elementów zlecenia."));
    EXPECT_EQ(field(dialog, "element-name")->text(), QStringLiteral("Furtka"));
    // Compares the whole order, so a refused save that changed even one field would fail here.
    EXPECT_EQ(held(), value);
}

TEST_F(TestOrderDialogs, QualityIssueIsSavedWithItsTypeAndAmounts)
{
    const Order value = order();
    loadMember(value);
    auto done = start(showQualityIssueDialog(nullptr, *m_store, value.id));
    auto* dialog = shownDialog<QualityIssueDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Poprawka ZL/2026/0001"));
    auto* kind = field<QComboBox>(dialog, "quality-type");
    EXPECT_EQ(kind->currentText(), QStringLiteral("Ponowne malowanie"));
    // Saved without touching a field, to pin down the defaults checked below: type "rework", an
    // empty description and zero amounts.
    click(dialog, "quality-save");
    ASSERT_TRUE(closes(done));

    done = start(showQualityIssueDialog(nullptr, *m_store, value.id));
    dialog = shownDialog<QualityIssueDialog>();
    ASSERT_NE(dialog, nullptr);
    // Index 0 is the "defect" type, which differs from the preselected one, so the payload shows
    // that the choice was really read.
    field<QComboBox>(dialog, "quality-type")->setCurrentIndex(0);
    field<QPlainTextEdit>(dialog, "quality-description")->setPlainText(QStringLiteral("  Zacieki  "));
    type(field(dialog, "quality-extra-powder"), QStringLiteral("0,75"));
    // Text that isn't a number doesn't block the save; it is stored as 0.0. The description loses
    // its outer spaces, and "0,75" is read as 0.75.
    type(field(dialog, "quality-extra-cost"), QStringLiteral("abc"));
    click(dialog, "quality-save");
    ASSERT_TRUE(closes(done));

    // Nothing can be sent, so both saves are still queued, in the order they were made.
    ASSERT_EQ(m_store->data().pendingOperations.size(), 2);
    const Json untouched = m_store->data().pendingOperations[0].payload["data"];
    EXPECT_EQ(untouched["issue_type"], "rework");
    EXPECT_EQ(untouched["description"], "");
    EXPECT_EQ(untouched["extra_powder_kg"], 0.0);
    EXPECT_EQ(untouched["extra_cost"], 0.0);
    const Json typed = m_store->data().pendingOperations[1].payload["data"];
    EXPECT_EQ(typed["issue_type"], "defect");
    EXPECT_EQ(typed["description"], "Zacieki");
    EXPECT_EQ(typed["extra_powder_kg"], 0.75);
    EXPECT_EQ(typed["extra_cost"], 0.0);
}

TEST_F(TestOrderDialogs, QualityIssueWithoutAWorkshopStaysOpenWithTheReason)
{
    const Order value = order();
    Json data = baseData();
    // Without this entry the store has no workshop to save the issue under, which leads to the
    // message expected below.
    data.erase("companyId");
    loadWithOrders({value}, data);
    const auto done = start(showQualityIssueDialog(nullptr, *m_store, value.id));
    auto* dialog = shownDialog<QualityIssueDialog>();
    ASSERT_NE(dialog, nullptr);
    type(field(dialog, "quality-extra-cost"), QStringLiteral("12"));
    click(dialog, "quality-save");
    auto* error = field<QLabel>(dialog, "quality-error");
    // The label's text serves as the sign that the save was refused. Only after that does it mean
    // something that the dialog is still open and keeps the typed cost.
    EXPECT_TRUE(waitUntil([error] { return !error->text().isEmpty(); }));
    EXPECT_FALSE(*done);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Wybierz lakiernię."));
    EXPECT_EQ(field(dialog, "quality-extra-cost")->text(), QStringLiteral("12"));
}

TEST_F(TestOrderDialogs, DetailsShowTheOrderAndDeleteAnElementFromItsMenu)
{
    const Order value = order();
    loadMember(value);
    // Set only by the invoice callback, to show at the end that deleting an element doesn't also
    // start an invoice.
    bool invoiceStarted = false;
    OrderDetailsParts parts;
    // Empty callbacks are enough here: supplying the part is what makes its button appear. The
    // test for own production leaves this one out and expects no QR button.
    parts.openQrLabel = [](QWidget*, const Order&) {};
    parts.startInvoice = [&invoiceStarted](QWidget*, const Order&) { invoiceStarted = true; };
    const auto done = start(showOrderDetails(nullptr, *m_store, value.id, parts));
    auto* dialog = shownDialog<OrderDetailsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ZL/2026/0001"));
    EXPECT_EQ(field<QLabel>(dialog, "details-customer")->text(), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(field<QLabel>(dialog, "details-stage")->text(), QStringLiteral("Przyjęte"));
    EXPECT_EQ(field<QLabel>(dialog, "details-accepted-by")->text(), QStringLiteral("Przyjął: Anna Nowak"));
    EXPECT_EQ(field<QLabel>(dialog, "details-notes")->text(), QStringLiteral("Odbiór w piątek"));
    EXPECT_EQ(dialog->findChildren<QLabel*>(QStringLiteral("details-service")).size(), 1);
    EXPECT_NE(dialog->findChild<QPushButton*>(QStringLiteral("details-qr")), nullptr);
    EXPECT_NE(dialog->findChild<QPushButton*>(QStringLiteral("details-invoice")), nullptr);
    QStringList subtitles;
    for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("element-subtitle")))
        subtitles.append(label->text());
    // Areas are shown with two decimals, and an element without an area still shows 0.00 m²
    // instead of leaving it out.
    EXPECT_EQ(subtitles, (QStringList{"1 szt. • 4.00 m² • RAL 9005", "6 szt. • 0.00 m² • RAL 9005"}));
    // Without a session the history has nothing to show yet.
    EXPECT_EQ(field<QLabel>(dialog, "history-message")->text(),
              QStringLiteral("Historia pojawi się po zsynchronizowaniu zlecenia."));

    // Row 0 is element A, so element B must be the one left after the deletion.
    auto* menu = dialog->findChild<QWidget*>(QStringLiteral("details-element-0"))->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QAction* remove = menu->findChild<QAction*>(QStringLiteral("element-delete"));
    // An action can be listed in a menu without being its child. When the search among the
    // children finds nothing, the menu's own list of actions is searched by name.
    if (!remove) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("element-delete"))
                remove = action;
        }
    }
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Usuń"));
    // Triggers the action without opening the menu. The deletion also ends the details dialog,
    // which is what the next line waits for.
    remove->trigger();
    ASSERT_TRUE(closes(done));
    EXPECT_FALSE(invoiceStarted);
    ASSERT_EQ(held().items.size(), 1);
    EXPECT_EQ(held().items[0].id, itemB);
    // The order's total area is worked out again from what remains: element B has 0.0 m², so the
    // 4.0 m² of element A must be gone.
    EXPECT_DOUBLE_EQ(held().areaM2, 0.0);
}

TEST_F(TestOrderDialogs, DetailsActionsStayWholeOnANarrowWindow)
{
    // The application's style sheet, whose buttons are what make the row wider than a narrow window.
    const QString previousSheet = qApp->styleSheet();
    qApp->setStyleSheet(buildAppTheme().styleSheet);
    // The style sheet belongs to the whole application and would leak into later tests. The guard
    // puts the old one back on every way out, including a failed ASSERT, which returns early.
    const auto restoreSheet = qScopeGuard([&previousSheet] { qApp->setStyleSheet(previousSheet); });
    const Order value = order();
    loadMember(value);
    OrderDetailsParts parts;
    parts.openQrLabel = [](QWidget*, const Order&) {};
    parts.startInvoice = [](QWidget*, const Order&) {};
    start(showOrderDetails(nullptr, *m_store, value.id, parts));
    auto* dialog = shownDialog<OrderDetailsDialog>();
    ASSERT_NE(dialog, nullptr);
    // The same dialog is resized from the wider to the narrower window, so the row of buttons has
    // to adapt while open.
    for (const int width : {608, 420}) {
        dialog->resize(width, 860);
        processPendingEvents();
        for (const char* name : {"details-qr", "details-invoice", "details-close"}) {
            auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            // A button's own position is relative to its parent, which need not be the dialog.
            // Mapping it to the dialog allows the comparison with the dialog's rectangle.
            const QRect placed(button->mapTo(dialog, QPoint(0, 0)), button->size());
            EXPECT_TRUE(dialog->rect().contains(placed)) << name << " at " << width << " px";
            // Being inside the window isn't enough, since a layout could squeeze the button. Its
            // width must also reach the size hint, so that its label fits.
            EXPECT_GE(button->width(), button->sizeHint().width()) << name << " at " << width << " px";
        }
    }
    dialog->reject();
}

TEST_F(TestOrderDialogs, DetailsOfOwnProductionForAMemberWithoutRights)
{
    const Order value = order(false, true);
    loadMember(value, "worker", false, false);
    OrderDetailsParts parts;
    // The invoice part is supplied on purpose, so its missing button comes from the order or the
    // member's rights. The QR button is missing because its part isn't supplied.
    parts.startInvoice = [](QWidget*, const Order&) {};
    start(showOrderDetails(nullptr, *m_store, value.id, parts));
    auto* dialog = shownDialog<OrderDetailsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(field<QLabel>(dialog, "details-customer")->text(), QStringLiteral("Produkcja własna • bez rozliczenia"));
    // The order still has requiresPrimer set, but for this order and member no service is listed.
    EXPECT_TRUE(dialog->findChildren<QLabel*>(QStringLiteral("details-service")).isEmpty());
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("details-invoice")), nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("details-qr")), nullptr);
    // The element menus stay in place for a member without rights, with their actions disabled
    // instead of removed.
    for (QMenu* menu : dialog->findChildren<QMenu*>(QStringLiteral("element-menu"))) {
        for (QAction* action : menu->actions())
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
}

TEST_F(TestOrderDialogs, HistoryListShowsEachEventWithItsIcon)
{
    OrderHistoryList list;
    // A new list shows progress until it is given either events or a failure.
    EXPECT_NE(list.findChild<QWidget*>(QStringLiteral("history-progress")), nullptr);
    list.showFailure();
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("history-message"))->text(),
              QStringLiteral("Nie udało się pobrać historii. Spróbuj ponownie po synchronizacji."));
    OrderActivity accepted;
    accepted.eventType = QStringLiteral("accepted");
    accepted.actorName = QStringLiteral("Anna Nowak");
    accepted.summary = QStringLiteral("Przyjęto zlecenie");
    // Only the type is set, so the row has to fall back to a general title and to the system's
    // name as the actor. Neither event has a date, hence "brak daty" in both rows.
    OrderActivity system;
    system.eventType = QStringLiteral("reminder");
    list.showEvents({accepted, system});
    // The search also finds hidden children, so null means the message and the progress are really
    // gone from the list as soon as showEvents returns.
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("history-message")), nullptr);
    EXPECT_EQ(list.findChild<QWidget*>(QStringLiteral("history-progress")), nullptr);
    QStringList shown;
    // Joins each row's icon name, title and subtitle into one string, so a single comparison
    // checks the content and the order of the rows.
    for (QWidget* row : list.findChildren<QWidget*>(QStringLiteral("history-row")))
        shown.append(row->findChild<QLabel*>(QStringLiteral("history-icon"))->property("iconName").toString() + ' '
                     + row->findChild<QLabel*>(QStringLiteral("history-title"))->text() + " / "
                     + row->findChild<QLabel*>(QStringLiteral("history-subtitle"))->text());
    EXPECT_EQ(shown, (QStringList{"parcel Przyjęto zlecenie / Anna Nowak • brak daty",
                                  "edit-note Zmieniono zlecenie / System Tinctoria • brak daty"}));
}

} // namespace
} // namespace tinctoria::test
