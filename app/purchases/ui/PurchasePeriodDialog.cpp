/*
 * Lets the user pick two issue dates on a pair of calendars and hands them back as an ordered
 * range. Both calendars share the same limits and start on the current range. Nothing is checked
 * while the user clicks; the order is settled when the range is read, after the dialog has closed.
 * The coroutine at the end ties this together: it makes the dialog, waits for its result and turns
 * a dismissal into an empty optional.
 */
#include "purchases/ui/PurchasePeriodDialog.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/PolishCalendar.h"
#include "shell/ui/WrapLayout.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

// Fills `box` with the caption over a calendar and returns the calendar for reading later. `first`
// must not be after `last`, since std::clamp has no defined result for reversed bounds.
QCalendarWidget* calendarIn(QWidget* box, const QString& caption, const QString& name, QDate first, QDate last,
                            QDate selected)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, box);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    column->addWidget(label);
    auto* calendar = new QCalendarWidget(box);
    calendar->setObjectName(name);
    calendar->setDateRange(first, last);
    // A range start from before the limits still opens on a selectable day: with limits 1 May to
    // 31 May, a `selected` of 20 April becomes 1 May.
    calendar->setSelectedDate(std::clamp(selected, first, last));
    showPolishMonth(calendar);
    calendar->setMinimumWidth(300);
    column->addWidget(calendar);
    return calendar;
}

} // namespace

PurchasePeriodDialog::PurchasePeriodDialog(QWidget* parent, QDate first, QDate last, QDate rangeStart, QDate rangeEnd)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("purchase-period-dialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Data wystawienia · maksymalnie 3 miesiące (93 dni)"), 720);
    auto* row = new QWidget(frame->body());
    auto* wrap = new WrapLayout(16, 12, row);
    auto* fromBox = new QWidget(row);
    m_from = calendarIn(fromBox, QStringLiteral("Od"), QStringLiteral("purchase-period-from"), first, last, rangeStart);
    auto* toBox = new QWidget(row);
    m_to = calendarIn(toBox, QStringLiteral("Do"), QStringLiteral("purchase-period-to"), first, last, rangeEnd);
    wrap->addWidget(fromBox);
    wrap->addWidget(toBox);
    frame->bodyLayout()->addWidget(row);
    frame->addCancel(QStringLiteral("purchase-period-cancel"));
    QPushButton* confirm = frame->addMainAction(QStringLiteral("purchase-period-confirm"), QStringLiteral("Wybierz"));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

std::pair<QDate, QDate> PurchasePeriodDialog::range() const
{
    const QDate a = m_from->selectedDate();
    const QDate b = m_to->selectedDate();
    // The two calendars are independent, so the days may come in reverse: 20 May under "Od" and 5
    // May under "Do" give 5 May to 20 May. Equal days give a range of one day.
    return a <= b ? std::pair{a, b} : std::pair{b, a};
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickPurchasePeriod(QWidget* parent, QDate first, QDate last,
                                                                       QDate rangeStart, QDate rangeEnd)
{
    using Range = std::optional<std::pair<QDate, QDate>>;
    QCoro::Task<Range> picking = dialogResult<Range>(
        QPointer<PurchasePeriodDialog>(new PurchasePeriodDialog(parent, first, last, rangeStart, rangeEnd)),
        [](PurchasePeriodDialog& dialog) {
            // The range is read inside the callback, where the dialog is still there to ask; the
            // caller gets only plain dates.
            return dialog.result() == QDialog::Accepted ? Range(dialog.range()) : Range();
        });
    co_return co_await std::move(picking);
}

} // namespace tinctoria
