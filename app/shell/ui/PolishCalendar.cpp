/*
 * Applies one fixed set of language and display settings to the caller's calendar, which must not
 * be null.
 */
#include "shell/ui/PolishCalendar.h"

#include <QCalendarWidget>
#include <QLocale>

namespace tinctoria {

void showPolishMonth(QCalendarWidget* calendar)
{
    calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(true);
}

} // namespace tinctoria
