/*
 * Lets the user pick a first and a last day in one calendar and returns them as a range. Each
 * accepted click goes through chooseDay(), which changes m_start and m_end, and render() then
 * updates the shading, the summary and the confirm button. An empty m_end means that the choice is
 * half done, and confirming is possible only once it is set. pickDateRange() wraps the dialog for
 * callers that await the answer.
 */
#include "register/ui/period/DateRangePickerDialog.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "shell/BrandColors.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/PolishCalendar.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

// first must not be later than last, as std::clamp requires ordered bounds.
DateRangePickerDialog::DateRangePickerDialog(QWidget* parent, QDate first, std::optional<DateRange> initial, QDate last,
                                             const QString& helpText)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this))
    , m_first(first)
    , m_last(last)
{
    setObjectName(QStringLiteral("dateRangePicker"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, helpText.isEmpty() ? QStringLiteral("Wybierz okres") : helpText, 360);
    m_summary = new QLabel(frame->body());
    m_summary->setObjectName(QStringLiteral("dateRangePickerSummary"));
    m_summary->setProperty("textRole", QStringLiteral("headline"));
    frame->bodyLayout()->addWidget(m_summary);
    m_calendar->setParent(frame->body());
    m_calendar->setObjectName(QStringLiteral("dateRangePickerCalendar"));
    m_calendar->setDateRange(first, last);
    showPolishMonth(m_calendar);
    frame->bodyLayout()->addWidget(m_calendar);

    QTextCharFormat today;
    today.setFontWeight(QFont::Bold);
    today.setForeground(colors::blue);
    m_calendar->setDateTextFormat(Clock::nowLocal().toDateTime().date(), today);

    frame->addCancel(QStringLiteral("dateRangePickerCancel"));
    m_confirm = frame->addMainAction(QStringLiteral("dateRangePickerConfirm"), QStringLiteral("Wybierz"));
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    // Uses clicked, so the setSelectedDate call below is not taken for a choice.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangePickerDialog::chooseDay);

    // The end is clamped from m_start upwards, so it cannot precede the start. With bounds of 1 to
    // 31 March, 20 February to 10 March becomes 1 to 10 March.
    if (initial && initial->start.isValid() && initial->end.isValid()) {
        m_start = std::clamp(initial->start, first, last);
        m_end = std::clamp(initial->end, m_start, last);
    } else {
        m_start = std::clamp(Clock::nowLocal().toDateTime().date(), first, last);
    }
    m_calendar->setSelectedDate(m_end.value_or(m_start));
    render();
}

// With the 10th as start, the 14th completes the range, the 10th again makes a single day, and the
// 5th becomes a new start. Once a range is complete, any click begins another.
void DateRangePickerDialog::chooseDay(QDate day)
{
    if (!day.isValid() || day < m_first || day > m_last)
        return;
    if (m_end || day < m_start) {
        m_start = day;
        m_end.reset();
    } else {
        m_end = day;
    }
    render();
}

std::optional<DateRange> DateRangePickerDialog::range() const
{
    if (!m_end)
        return std::nullopt;
    return DateRange{m_start, *m_end};
}

void DateRangePickerDialog::render()
{
    // Only the days shaded last time lose their shading, so today's mark elsewhere stays.
    const QDate today = Clock::nowLocal().toDateTime().date();
    // Clears by the old m_shaded, so it must run before that is replaced. An invalid start skips
    // the loop.
    for (QDate day = m_shaded.start; day.isValid() && day <= m_shaded.end; day = day.addDays(1)) {
        QTextCharFormat plain;
        if (day == today) {
            plain.setFontWeight(QFont::Bold);
            plain.setForeground(colors::blue);
        }
        m_calendar->setDateTextFormat(day, plain);
    }
    m_shaded = {m_start, m_end.value_or(m_start)};
    for (QDate day = m_shaded.start; day.isValid() && day <= m_shaded.end; day = day.addDays(1)) {
        // Builds on the day's present format, so today stays bold and blue under the shading.
        QTextCharFormat shaded = m_calendar->dateTextFormat(day);
        shaded.setBackground(QColor(0xDC, 0xE7, 0xFD));
        m_calendar->setDateTextFormat(day, shaded);
    }
    m_summary->setText(formatDatePl(formatDateIso(m_start)) + QStringLiteral(" – ")
                       + (m_end ? formatDatePl(formatDateIso(*m_end)) : QStringLiteral("wybierz koniec")));
    m_confirm->setEnabled(m_end.has_value());
}

// helpText is taken by value, so the coroutine holds its own copy. Anything but acceptance yields
// no range.
QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget* context, QDate first, std::optional<DateRange> initial,
                                                    QDate last, QString helpText)
{
    QPointer<DateRangePickerDialog> dialog =
        new DateRangePickerDialog(context ? context->window() : nullptr, first, initial, last, helpText);
    QCoro::Task<std::optional<DateRange>> picking =
        dialogResult<std::optional<DateRange>>(dialog, [](DateRangePickerDialog& picker) -> std::optional<DateRange> {
            return picker.result() == QDialog::Accepted ? picker.range() : std::nullopt;
        });
    co_return co_await std::move(picking);
}

} // namespace tinctoria
