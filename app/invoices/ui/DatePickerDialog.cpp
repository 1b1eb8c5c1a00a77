/*
 * Shows a calendar in a window-modal dialog and hands the chosen day to a waiting coroutine. The
 * constructor builds the frame, limits the calendar and connects the ways to accept;
 * showDatePickerDialog opens it, waits for finished, reads the day and disposes of the dialog.
 */
#include "invoices/ui/DatePickerDialog.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/PolishCalendar.h"

#include <QCalendarWidget>
#include <QCoroSignal>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

DatePickerDialog::DatePickerDialog(QWidget* parent, QDate first, QDate initial, QDate last, const QString& helpText,
                                   const QString& confirmText, const QString& cancelText)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("datePicker"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, helpText.isEmpty() ? QStringLiteral("Wybierz datę") : helpText, 360);
    frame->title()->setObjectName(QStringLiteral("datePickerHelp"));
    m_calendar->setParent(frame->body());
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    showPolishMonth(m_calendar);
    m_calendar->setDateRange(first, last);
    // std::clamp needs first to be no later than last. With a range of 1 to 31 March, an initial 5
    // April becomes 31 March.
    m_calendar->setSelectedDate(std::clamp(initial, first, last));
    frame->bodyLayout()->addWidget(m_calendar);

    frame->addCancel(QStringLiteral("datePickerCancel"), cancelText.isEmpty() ? QStringLiteral("Anuluj") : cancelText);
    QPushButton* confirm = frame->addMainAction(QStringLiteral("datePickerConfirm"),
                                                confirmText.isEmpty() ? QStringLiteral("Wybierz") : confirmText);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    // Activating a day in the calendar, as by a double click or Enter, confirms it without the
    // button.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate DatePickerDialog::selectedDate() const { return m_calendar->selectedDate(); }

QCoro::Task<std::optional<QDate>> showDatePickerDialog(QWidget* parent, QDate first, QDate initial, QDate last,
                                                       QString helpText, QString confirmText, QString cancelText)
{
    // The parent owns the dialog and may delete it during the wait; the pointer then reads null
    // and the answer is none.
    QPointer<DatePickerDialog> dialog =
        new DatePickerDialog(parent, first, initial, last, helpText, confirmText, cancelText);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await finished;
    if (!dialog)
        co_return std::nullopt;
    // The day is read while the dialog still exists, before its deletion is scheduled.
    const QDate chosen = dialog->selectedDate();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return chosen;
}

} // namespace tinctoria
