#pragma once

class QCalendarWidget;

namespace tinctoria {

// Sets a calendar up the way every date picker of the program shows it: month and day names in Polish whatever the
// machine's own language, weeks from Monday, a grid, and no week numbers, so that the Polish day names ("niedz.")
// fit a narrow dialog.
void showPolishMonth(QCalendarWidget* calendar);

} // namespace tinctoria
