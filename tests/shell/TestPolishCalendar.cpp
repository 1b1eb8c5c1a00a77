// The date pickers' calendars name the days in Polish from Monday, with no week-number column taking the width the
// day names need in a narrow dialog.

#include "support/TestSupport.h"

#include "shell/ui/PolishCalendar.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTableView>

namespace tinctoria {
namespace {

class TestPolishCalendar : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(TestPolishCalendar, DayNamesArePolishFromMondayWithoutWeekNumbers)
{
    QCalendarWidget calendar;
    showPolishMonth(&calendar);
    calendar.show();
    test::processPendingEvents();
    auto* view = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    QStringList names;
    for (int column = 0; column < model->columnCount(); ++column)
        names.append(model->data(model->index(0, column)).toString());
    EXPECT_EQ(names, (QStringList{"pon.", "wt.", "śr.", "czw.", "pt.", "sob.", "niedz."}));
}

} // namespace
} // namespace tinctoria
