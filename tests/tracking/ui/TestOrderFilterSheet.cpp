/*
 * Drives the order filter sheet through its widgets, found by object name, and compares the filter
 * that comes out. The sheet starts from an existing filter, edits the advanced conditions and
 * carries the list's own ones through unchanged. The edited filter is read from state() while the
 * sheet is open, from appliedFilter() after applying, or from the task of showOrderFilterSheet.
 * The helpers child, choose and pickDay do the lookups and clicks for the tests.
 */
#include "support/TestSupport.h"

#include "support/OrderListSupport.h"
#include "tracking/ui/OrderFilterSheet.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tinctoria {
namespace {

using test::runTask;
using test::waitUntil;

// Maps a customer key to the name shown. By key the first entry is Stal-Pol, by name it is Piotr
// Nowak, so the two orders can be told apart in the box.
const QMap<QString, QString> customers{{QStringLiteral("customer:1"), QStringLiteral("Stal-Pol sp. z o.o.")},
                                       {QStringLiteral("walkin:piotr nowak:600"), QStringLiteral("Piotr Nowak")}};
const QStringList acceptedBy{QStringLiteral("Bartek"), QStringLiteral("Anna")};

// Sets only conditions the sheet does not edit. Tests use it both as the starting filter and as
// the base of the expected one, so a lost condition shows up as a difference.
OrderListFilter listFilter()
{
    OrderListFilter filter;
    filter.query = QStringLiteral("brama");
    filter.date = OrderDateFilter::week;
    filter.status = OrderStatus::painted;
    filter.color = QStringLiteral("RAL 9005");
    return filter;
}

template<typename T>
T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    // The ASSERT macros return without a value and so cannot be used in a function that returns
    // one. A missing child is reported here and passed back as null.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Picks by the visible label, as a user would, so the tests also pin the wording of the choices. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void choose(QComboBox* box, const QString& label)
{
    const int index = box->findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    box->setCurrentIndex(index);
}

// Presses a date button and picks the day in the date picker it opens.
void pickDay(QWidget& sheet, const char* button, QDate day)
{
    child<QPushButton>(sheet, button)->click();
    QDialog* picker = nullptr;
    // The picker need not exist as soon as click() returns, so it is polled for. The lambda stores
    // the pointer it finds for use below.
    ASSERT_TRUE(
        waitUntil([&] { return (picker = sheet.findChild<QDialog*>(QStringLiteral("datePicker"))) != nullptr; }));
    picker->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"))->setSelectedDate(day);
    picker->findChild<QPushButton*>(QStringLiteral("datePickerConfirm"))->click();
    // Lets the work queued by the confirmation finish before the caller reads the sheet or opens
    // another picker under the same object name.
    test::processPendingEvents();
}

// Holds the time at noon on 23 March 2026 for each test, so nothing in the sheet depends on the
// real date.
class TestOrderFilterSheet : public ::testing::Test {
protected:
    test::FixedClock m_clock{test::localAt(2026, 3, 23, 12)};
};

// Sets one condition after another, checks the complete filter, then removes conditions in three
// ways: through the "all" choices, through the clear button of a date, and through the button that
// clears everything.
TEST_F(TestOrderFilterSheet, EditsTheAdvancedConditionsAndKeepsTheListsOwn)
{
    OrderFilterSheet sheet(listFilter(), customers, acceptedBy, true);
    sheet.open();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Własne filtry"));
    EXPECT_EQ(child<QPushButton>(sheet, "filterSheetFrom")->text(), QStringLiteral("Od: dowolna data"));
    // isVisibleTo asks about the button relative to the sheet, so the answer does not depend on
    // whether the sheet itself is on screen.
    EXPECT_FALSE(child<QToolButton>(sheet, "filterSheetClearFrom")->isVisibleTo(&sheet));

    choose(child<QComboBox>(sheet, "filterSheetCustomer"), QStringLiteral("Piotr Nowak"));
    choose(child<QComboBox>(sheet, "filterSheetKind"), QStringLiteral("Renowacja felg"));
    choose(child<QComboBox>(sheet, "filterSheetPayment"), QStringLiteral("Częściowo zapłacone"));
    choose(child<QComboBox>(sheet, "filterSheetAcceptedBy"), QStringLiteral("Anna"));
    choose(child<QComboBox>(sheet, "filterSheetRangeField"), QStringLiteral("Termin realizacji"));
    pickDay(sheet, "filterSheetFrom", QDate(2026, 3, 10));
    EXPECT_EQ(child<QPushButton>(sheet, "filterSheetFrom")->text(), QStringLiteral("Od: 10.03.2026"));
    QToolButton* clearFrom = child<QToolButton>(sheet, "filterSheetClearFrom");
    EXPECT_TRUE(clearFrom->isVisibleTo(&sheet));
    EXPECT_EQ(clearFrom->toolTip(), QStringLiteral("Usuń datę od"));

    // Built from the starting filter plus the six edits, so comparing whole filters also shows
    // that query, date, status and colour were kept.
    OrderListFilter expected = listFilter();
    expected.customerKey = QStringLiteral("walkin:piotr nowak:600");
    expected.kind = OrderKindFilter::wheels;
    expected.payment = OrderPaymentFilter::partial;
    expected.acceptedBy = QStringLiteral("Anna");
    expected.rangeField = OrderRangeDateField::deadline;
    expected.from = QDate(2026, 3, 10);
    EXPECT_EQ(sheet.state().filter(), expected);

    // "Wszyscy klienci" and "Wszystkie osoby" take the conditions away again.
    choose(child<QComboBox>(sheet, "filterSheetCustomer"), QStringLiteral("Wszyscy klienci"));
    choose(child<QComboBox>(sheet, "filterSheetAcceptedBy"), QStringLiteral("Wszystkie osoby"));
    // Taking a condition away leaves no value, which is different from a key or name that is
    // empty.
    EXPECT_EQ(sheet.state().filter().customerKey, std::nullopt);
    EXPECT_EQ(sheet.state().filter().acceptedBy, std::nullopt);

    clearFrom->click();
    EXPECT_EQ(sheet.state().filter().from, std::nullopt);
    EXPECT_EQ(child<QPushButton>(sheet, "filterSheetFrom")->text(), QStringLiteral("Od: dowolna data"));

    // Kind, payment and the range field are still set at this point. Clearing resets them but
    // keeps the list's own conditions, so the result equals the starting filter and not an empty
    // one.
    child<QPushButton>(sheet, "filterSheetClear")->click();
    EXPECT_EQ(sheet.state().filter(), listFilter());
    EXPECT_TRUE(sheet.isVisible()); // clearing keeps the sheet open
    EXPECT_EQ(child<QComboBox>(sheet, "filterSheetKind")->currentText(), QStringLiteral("Wszystkie rodzaje"));
}

// Both ends of the range count as part of it, so equal dates are accepted and only an earlier end
// is refused.
TEST_F(TestOrderFilterSheet, AnInvertedRangeDisablesApplying)
{
    OrderFilterSheet sheet(OrderListFilter(), customers, acceptedBy, true);
    sheet.open();
    QLabel* error = child<QLabel>(sheet, "filterSheetRangeError");
    QPushButton* apply = child<QPushButton>(sheet, "filterSheetApply");
    EXPECT_FALSE(error->isVisibleTo(&sheet));

    pickDay(sheet, "filterSheetFrom", QDate(2026, 3, 10));
    pickDay(sheet, "filterSheetTo", QDate(2026, 3, 10));
    EXPECT_TRUE(apply->isEnabled()); // one day is a valid range
    EXPECT_FALSE(error->isVisibleTo(&sheet));

    // 9 March is before the start of 10 March. The sheet keeps the date and explains the problem
    // while applying is blocked.
    pickDay(sheet, "filterSheetTo", QDate(2026, 3, 9));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(error->isVisibleTo(&sheet));
    EXPECT_EQ(error->text(), QStringLiteral("Data „do” nie może być wcześniejsza niż data „od”."));
    EXPECT_EQ(child<QToolButton>(sheet, "filterSheetClearTo")->toolTip(), QStringLiteral("Usuń datę do"));

    // Without an end date the range is open and can no longer be inverted.
    child<QToolButton>(sheet, "filterSheetClearTo")->click();
    EXPECT_TRUE(apply->isEnabled());
}

TEST_F(TestOrderFilterSheet, ThePickerOpensOnTheOtherBoundAndCancellingChangesNothing)
{
    // Only the end date is set, so the "from" picker has no day of its own to open on.
    OrderFilterSheet sheet(OrderListFilter().copyWith({.to = QDate(2026, 4, 2)}), customers, acceptedBy, true);
    sheet.open();
    child<QPushButton>(sheet, "filterSheetFrom")->click();
    QDialog* picker = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (picker = sheet.findChild<QDialog*>(QStringLiteral("datePicker"))) != nullptr; }));
    QCalendarWidget* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    // Opens on the other bound, 2 April, and not on today, which the fixed clock puts at 23 March.
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 4, 2));
    EXPECT_EQ(calendar->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2200, 12, 31));
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("datePickerHelp"))->text(), QStringLiteral("Data od"));
    EXPECT_EQ(picker->findChild<QPushButton*>(QStringLiteral("datePickerConfirm"))->text(), QStringLiteral("Wybierz"));
    picker->findChild<QPushButton*>(QStringLiteral("datePickerCancel"))->click();
    test::processPendingEvents();
    // Cancelling must not take over the day the calendar had preselected, so the start stays
    // without a value.
    EXPECT_EQ(sheet.state().filter().from, std::nullopt);
}

// Uses the function that shows the sheet and hands back a task. The task finishes once the sheet
// is closed, with a filter after applying and without a value after cancelling.
TEST_F(TestOrderFilterSheet, ApplyingGivesTheEditedFilterAndCancellingNone)
{
    QWidget host;
    QCoro::Task<std::optional<OrderListFilter>> applied =
        showOrderFilterSheet(&host, listFilter(), customers, acceptedBy, true);
    // The sheet is looked up straight after the call, without waiting, so the function has to
    // create it as a child of the host before it first suspends.
    OrderFilterSheet* sheet = host.findChild<OrderFilterSheet*>(QStringLiteral("orderFilterSheet"));
    ASSERT_NE(sheet, nullptr);
    choose(child<QComboBox>(*sheet, "filterSheetKind"), QStringLiteral("Pozostałe zlecenia"));
    child<QPushButton>(*sheet, "filterSheetApply")->click();
    EXPECT_EQ(runTask(std::move(applied)), listFilter().copyWith({.kind = OrderKindFilter::general}));

    QCoro::Task<std::optional<OrderListFilter>> cancelled =
        showOrderFilterSheet(&host, listFilter(), customers, acceptedBy, true);
    // The first sheet may still be a child of the host, so the newest one is taken, and only once
    // it is visible.
    ASSERT_TRUE(waitUntil([&] {
        const QList<OrderFilterSheet*> open = host.findChildren<OrderFilterSheet*>();
        return !open.isEmpty() && open.last()->isVisible();
    }));
    OrderFilterSheet* second = host.findChildren<OrderFilterSheet*>().last();
    // Changes something before cancelling, so the missing result shows that the edit was
    // discarded.
    choose(child<QComboBox>(*second, "filterSheetKind"), QStringLiteral("Renowacja felg"));
    child<QPushButton>(*second, "filterSheetCancel")->click();
    EXPECT_EQ(runTask(std::move(cancelled)), std::nullopt);
}

// A saved filter can name a customer who is not in the list passed in. The sheet gives that key an
// entry of its own, so opening and applying does not silently drop the condition.
TEST_F(TestOrderFilterSheet, ASavedCustomerNoLongerListedStaysSelected)
{
    const OrderListFilter saved = OrderListFilter().copyWith({.customerKey = QStringLiteral("customer:gone")});
    OrderFilterSheet sheet(saved, customers, acceptedBy, true);
    sheet.open();
    QComboBox* customer = child<QComboBox>(sheet, "filterSheetCustomer");
    EXPECT_EQ(customer->currentText(), QStringLiteral("Zapisany klient (brak na liście)"));
    QStringList labels;
    for (int i = 0; i < customer->count(); ++i)
        labels.append(customer->itemText(i));
    // Known customers are sorted by name after the "all" choice, and the placeholder for the
    // unlisted one goes last.
    EXPECT_EQ(labels,
              QStringList({QStringLiteral("Wszyscy klienci"), QStringLiteral("Piotr Nowak"),
                           QStringLiteral("Stal-Pol sp. z o.o."), QStringLiteral("Zapisany klient (brak na liście)")}));
    child<QPushButton>(sheet, "filterSheetApply")->click();
    ASSERT_TRUE(sheet.appliedFilter().has_value());
    EXPECT_EQ(sheet.appliedFilter()->customerKey, QStringLiteral("customer:gone"));
}

// The last constructor argument decides whether the payment box is created at all. A payment
// condition already in the filter is kept although the member cannot see or change it.
TEST_F(TestOrderFilterSheet, WithoutThePriceRightThereIsNoPaymentChoice)
{
    const OrderListFilter paid = OrderListFilter().copyWith({.payment = OrderPaymentFilter::paid});
    OrderFilterSheet sheet(paid, customers, acceptedBy, false);
    sheet.open();
    EXPECT_EQ(sheet.findChild<QComboBox*>(QStringLiteral("filterSheetPayment")), nullptr);
    // An edit elsewhere shows that applying carries the hidden condition along even when the
    // filter has changed.
    choose(child<QComboBox>(sheet, "filterSheetKind"), QStringLiteral("Renowacja felg"));
    child<QPushButton>(sheet, "filterSheetApply")->click();
    ASSERT_TRUE(sheet.appliedFilter().has_value());
    EXPECT_EQ(sheet.appliedFilter()->payment, OrderPaymentFilter::paid);
}

// The layout switches somewhere between 580 and 900 pixels of width: "to" sits below "from" when
// narrow, and on the same line to its right when wide.
TEST_F(TestOrderFilterSheet, DateButtonsGoSideBySideOnlyWhenWide)
{
    OrderFilterSheet sheet(OrderListFilter(), customers, acceptedBy, true);
    sheet.open();
    QPushButton* from = child<QPushButton>(sheet, "filterSheetFrom");
    QPushButton* to = child<QPushButton>(sheet, "filterSheetTo");
    sheet.resize(580, 700);
    // The new size reaches the layout through events, so positions are read only after these have
    // been processed.
    test::processPendingEvents();
    // mapTo expresses both corners in the sheet's coordinates, which keeps them comparable even if
    // the buttons have different parents.
    EXPECT_GT(to->mapTo(&sheet, QPoint()).y(), from->mapTo(&sheet, QPoint()).y());
    sheet.resize(900, 700);
    test::processPendingEvents();
    EXPECT_EQ(to->mapTo(&sheet, QPoint()).y(), from->mapTo(&sheet, QPoint()).y());
    EXPECT_GT(to->mapTo(&sheet, QPoint()).x(), from->mapTo(&sheet, QPoint()).x());
}

} // namespace
} // namespace tinctoria
