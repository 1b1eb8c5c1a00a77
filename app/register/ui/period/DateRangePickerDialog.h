#pragma once

#include "register/DateRange.h"

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace tinctoria {

// The period picker: one calendar limited to the first and last selectable day, today marked. The first day
// chosen starts the period and the next one (not before it) ends it; a day before the start begins a new period.
// The chosen period is shaded and written above the calendar.
class DateRangePickerDialog : public QDialog {
    Q_OBJECT
public:
    DateRangePickerDialog(QWidget* parent, QDate first, std::optional<DateRange> initial, QDate last,
                          const QString& helpText);

    // The period chosen so far; its end is none until a second day has been chosen.
    QDate start() const noexcept { return m_start; }
    std::optional<QDate> end() const noexcept { return m_end; }
    // Chooses the day as a click on the calendar does.
    void chooseDay(QDate day);
    std::optional<DateRange> range() const;

private:
    void render();

    QCalendarWidget* m_calendar;
    QLabel* m_summary;
    QPushButton* m_confirm;
    QDate m_first;
    QDate m_last;
    QDate m_start;
    std::optional<QDate> m_end;
    DateRange m_shaded;
};

// Opens the picker over the context's window (window-modal, without a nested event loop) and gives the chosen
// period, none when dismissed.
QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget* context, QDate first, std::optional<DateRange> initial,
                                                    QDate last, QString helpText = {});

} // namespace tinctoria
