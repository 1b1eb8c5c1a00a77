#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>
#include <utility>

class QCalendarWidget;
class QLabel;

namespace tinctoria {

// The shared date-range picker: two calendars, the first and the last day of the range, both limited to the
// selectable days; the last day never lies before the first.
class DateRangePickerDialog : public QDialog {
    Q_OBJECT
public:
    using Range = std::pair<QDate, QDate>;

    DateRangePickerDialog(QWidget* parent, QDate first, std::optional<Range> initial, QDate last,
                          const QString& title = {});

    Range selectedRange() const;
    QCalendarWidget* fromCalendar() const { return m_from; }
    QCalendarWidget* toCalendar() const { return m_to; }

private:
    void showRange();

    QCalendarWidget* m_from;
    QCalendarWidget* m_to;
    QLabel* m_summary;
};

// Opens the picker over `parent` (window-modal, without a nested event loop) and gives the chosen range, or none when
// it was dismissed. Without an initial range both days start at today, moved into the selectable days.
QCoro::Task<std::optional<DateRangePickerDialog::Range>>
showDateRangePickerDialog(QWidget* parent, QDate first, std::optional<DateRangePickerDialog::Range> initial, QDate last,
                          QString title = {});

} // namespace tinctoria
