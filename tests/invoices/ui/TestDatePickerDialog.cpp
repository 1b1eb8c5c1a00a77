// The shared date picker speaks Polish whatever language the machine is set to.

#include "support/TestSupport.h"

#include "invoices/ui/DatePickerDialog.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QToolButton>

namespace tinctoria {
namespace {

class TestDatePickerDialog : public ::testing::Test {
protected:
    // Widgets take the default locale when they are created, so it has to be English before the
    // dialog is constructed.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale belongs to the whole process and would otherwise carry over into later
    // tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(TestDatePickerDialog, NamesMonthsAndDaysInPolishOnAnEnglishMachine)
{
    DatePickerDialog dialog(nullptr, QDate(2026, 1, 1), QDate(2026, 12, 19), QDate(2026, 12, 31), QString(), QString(),
                            QString());
    dialog.show();
    auto* calendar = dialog.findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    // Qt's own object name for the month button inside QCalendarWidget.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    // Lower case, so the test does not depend on how the month name is capitalised.
    EXPECT_EQ(month->text().toLower(), QStringLiteral("grudzień"));
}

} // namespace
} // namespace tinctoria
