/*
 * Lets the user choose a start and an end day on two calendars and returns them as a pair. The
 * start calendar drives the other: each change of its selection moves the earliest day the end may
 * have. Both calendars refresh the summary line through showRange(), which reads the same pair
 * that selectedRange() gives to the caller. showDateRangePickerDialog opens the dialog and turns
 * its closing into a range or none.
 */
#include "invoices/ui/DateRangePickerDialog.h"

#include "base/Clock.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"
#include "shell/ui/WrapLayout.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

// Both calendars come from here so that they look alike and begin with the same limits; only the
// end calendar's minimum is changed later.
QCalendarWidget* rangeCalendar(const QString& objectName, QDate first, QDate last, QWidget* parent)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(objectName);
    // Month and day names in Polish whatever the machine's own language.
    calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(first, last);
    calendar->setMinimumSize(260, 220);
    return calendar;
}

// Moves the calendar out of its first parent into a new box, so that caption and calendar wrap as
// one item in the layout.
QWidget* captioned(const QString& caption, QCalendarWidget* calendar, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* label = fieldCaption(caption, box);
    // The buddy link ties the caption to its calendar for keyboard focus.
    label->setBuddy(calendar);
    column->addWidget(label);
    calendar->setParent(box);
    column->addWidget(calendar);
    return box;
}

} // namespace

DateRangePickerDialog::DateRangePickerDialog(QWidget* parent, QDate first, std::optional<Range> initial, QDate last,
                                             const QString& title)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("date-range-picker"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, title.isEmpty() ? QStringLiteral("Wybierz okres") : title, 700);
    m_from = rangeCalendar(QStringLiteral("date-range-from"), first, last, frame->body());
    m_to = rangeCalendar(QStringLiteral("date-range-to"), first, last, frame->body());
    const QDate today = Clock::nowLocal().toDateTime().date();
    // Without an initial range both ends start as today and are then clamped like a given one.
    const Range start = initial.value_or(Range{today, today});
    m_from->setSelectedDate(std::clamp(start.first, first, last));
    // The start is settled first because its clamped day is the lower bound of the end. With
    // selectable days 1 to 31 March and an initial 20 to 25 February, the start becomes 1 March
    // and so does the end.
    m_to->setMinimumDate(m_from->selectedDate());
    m_to->setSelectedDate(std::clamp(start.second, m_from->selectedDate(), last));

    auto* calendars = new QWidget(frame->body());
    auto* wrap = new WrapLayout(16, 12, calendars);
    wrap->addWidget(captioned(QStringLiteral("Od"), m_from, calendars));
    wrap->addWidget(captioned(QStringLiteral("Do"), m_to, calendars));
    frame->bodyLayout()->addWidget(calendars);
    m_summary = new QLabel(frame->body());
    m_summary->setObjectName(QStringLiteral("date-range-summary"));
    m_summary->setProperty("textRole", QStringLiteral("secondary"));
    frame->bodyLayout()->addWidget(m_summary);

    frame->addCancel(QStringLiteral("date-range-cancel"));
    QPushButton* confirm = frame->addMainAction(QStringLiteral("date-range-confirm"), QStringLiteral("Wybierz"));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_from, &QCalendarWidget::selectionChanged, this, [this] {
        // The end follows a start moved past it; it can never be chosen before the start.
        m_to->setMinimumDate(m_from->selectedDate());
        if (m_to->selectedDate() < m_from->selectedDate())
            m_to->setSelectedDate(m_from->selectedDate());
        // Called here as well, because a start moved within the range leaves the end as it is, and
        // the summary must still show the new start.
        showRange();
    });
    connect(m_to, &QCalendarWidget::selectionChanged, this, &DateRangePickerDialog::showRange);
    // The first days were selected before the signals were connected, so the summary has to be
    // filled once by hand.
    showRange();
}

DateRangePickerDialog::Range DateRangePickerDialog::selectedRange() const
{
    return {m_from->selectedDate(), m_to->selectedDate()};
}

void DateRangePickerDialog::showRange()
{
    const Range range = selectedRange();
    m_summary->setText(range.first.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ")
                       + range.second.toString(QStringLiteral("dd.MM.yyyy")));
}

QCoro::Task<std::optional<DateRangePickerDialog::Range>>
showDateRangePickerDialog(QWidget* parent, QDate first, std::optional<DateRangePickerDialog::Range> initial, QDate last,
                          QString title)
{
    QPointer<DateRangePickerDialog> dialog = new DateRangePickerDialog(parent, first, initial, last, title);
    QCoro::Task<std::optional<DateRangePickerDialog::Range>> waiting =
        dialogResult<std::optional<DateRangePickerDialog::Range>>(dialog, [](DateRangePickerDialog& shown) {
            // The range is taken only from an accepted dialog; cancelling or closing it gives
            // none, even if days were changed.
            return shown.result() == QDialog::Accepted ? std::optional(shown.selectedRange()) : std::nullopt;
        });
    co_return co_await std::move(waiting);
}

} // namespace tinctoria
