#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QString>
#include <QTime>

#include <optional>

class QPushButton;

namespace tinctoria {

class ClockDial;

// The time picker: the chosen hour and minute above a 24-hour dial. It opens on the hours; choosing an hour on the
// dial moves on to the minutes, and the two numbers above switch between them.
class TimePickerDialog : public QDialog {
    Q_OBJECT
public:
    TimePickerDialog(QWidget* parent, QTime initial, const QString& title);

    QTime selectedTime() const { return QTime(m_hour, m_minute); }
    ClockDial* dial() const { return m_dial; }

private:
    void showHours();
    void showMinutes();
    void renderHeader();

    ClockDial* m_dial;
    QPushButton* m_hourButton;
    QPushButton* m_minuteButton;
    int m_hour;
    int m_minute;
};

// Opens the picker over `parent` (window-modal, without a nested event loop) and gives the chosen time, or none when it
// was dismissed. An empty title reads "Wybierz godzinę".
QCoro::Task<std::optional<QTime>> showTimePickerDialog(QWidget* parent, QTime initial, QString title = {});

} // namespace tinctoria
