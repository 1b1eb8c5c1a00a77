/*
 * Lets the user pick an hour and a minute on one shared dial and hands the time to a waiting
 * coroutine. The dial's mode decides which of m_hour and m_minute is being edited; the header
 * buttons show both and switch the mode. Values flow from the dial into the field and then the
 * header, and choosing an hour moves on to the minutes.
 */
#include "production/ui/TimePickerDialog.h"

#include "production/ui/ClockDial.h"
#include "shell/ui/DialogFrame.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QPushButton* headerNumber(QWidget* parent, const QString& objectName)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setMinimumSize(84, 64);
    button->setStyleSheet(QStringLiteral("QPushButton { font-size: 30px; border: none; border-radius: 8px; "
                                         "background: #EEF1F4; color: #171E26; }"
                                         "QPushButton:checked { background: #DCE6FC; color: #1656E8; }"));
    return button;
}

} // namespace

// An invalid initial time, such as a default QTime, starts the picker at 08:00.
TimePickerDialog::TimePickerDialog(QWidget* parent, QTime initial, const QString& title)
    : QDialog(parent)
    , m_dial(new ClockDial)
    , m_hour(initial.isValid() ? initial.hour() : 8)
    , m_minute(initial.isValid() ? initial.minute() : 0)
{
    setObjectName(QStringLiteral("timePicker"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, title.isEmpty() ? QStringLiteral("Wybierz godzinę") : title, 320);

    auto* header = new QWidget(frame->body());
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_hourButton = headerNumber(header, QStringLiteral("timePickerHour"));
    row->addWidget(m_hourButton);
    auto* colon = new QLabel(QStringLiteral(":"), header);
    colon->setStyleSheet(QStringLiteral("font-size: 30px;"));
    row->addWidget(colon);
    m_minuteButton = headerNumber(header, QStringLiteral("timePickerMinute"));
    row->addWidget(m_minuteButton);
    row->addStretch(1);
    frame->bodyLayout()->addWidget(header);
    // The dial was created without a parent, before the frame existed; from here the frame's body
    // owns it.
    m_dial->setParent(frame->body());
    frame->bodyLayout()->addWidget(m_dial, 0, Qt::AlignHCenter);

    frame->addCancel(QStringLiteral("timePickerCancel"));
    QPushButton* confirm = frame->addMainAction(QStringLiteral("timePickerConfirm"), QStringLiteral("Wybierz"));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_hourButton, &QPushButton::clicked, this, &TimePickerDialog::showHours);
    connect(m_minuteButton, &QPushButton::clicked, this, &TimePickerDialog::showMinutes);
    // The mode at the time of the signal picks the target: 14 in hours mode sets m_hour and leaves
    // m_minute alone.
    connect(m_dial, &ClockDial::valueChanged, this, [this](int value) {
        (m_dial->mode() == ClockDial::Mode::hours ? m_hour : m_minute) = value;
        renderHeader();
    });
    // Only an hour leads on to another step. Choosing a minute leaves the dialog open until it is
    // confirmed or cancelled.
    connect(m_dial, &ClockDial::valueChosen, this, [this] {
        if (m_dial->mode() == ClockDial::Mode::hours)
            showMinutes();
    });
    showHours();
}

void TimePickerDialog::showHours()
{
    m_dial->setMode(ClockDial::Mode::hours, m_hour);
    renderHeader();
}

void TimePickerDialog::showMinutes()
{
    m_dial->setMode(ClockDial::Mode::minutes, m_minute);
    renderHeader();
}

// Pressing a checkable button flips it, so pressing the part already being edited would uncheck
// it; setting both buttons from the dial's mode puts that right. Numbers are padded, so 7 shows as
// 07.
void TimePickerDialog::renderHeader()
{
    m_hourButton->setText(QString::number(m_hour).rightJustified(2, QLatin1Char('0')));
    m_minuteButton->setText(QString::number(m_minute).rightJustified(2, QLatin1Char('0')));
    m_hourButton->setChecked(m_dial->mode() == ClockDial::Mode::hours);
    m_minuteButton->setChecked(m_dial->mode() == ClockDial::Mode::minutes);
}

// Gives the chosen time, or nothing when the dialog was cancelled or destroyed with its parent.
QCoro::Task<std::optional<QTime>> showTimePickerDialog(QWidget* parent, QTime initial, QString title)
{
    QPointer<TimePickerDialog> dialog = new TimePickerDialog(parent, initial, title);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await finished;
    if (!dialog)
        co_return std::nullopt;
    const QTime chosen = dialog->selectedTime();
    // Called before the result is tested, so that a cancelled dialog is disposed of as well.
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return chosen;
}

} // namespace tinctoria
