#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QCalendarWidget;

namespace tinctoria {

// The shared date picker: a calendar limited to the first and last selectable day, an optional help text above
// it and two buttons.
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    DatePickerDialog(QWidget* parent, QDate first, QDate initial, QDate last, const QString& helpText,
                     const QString& confirmText, const QString& cancelText);

    QDate selectedDate() const;

private:
    QCalendarWidget* m_calendar;
};

// Opens the picker over `parent` (window-modal, without a nested event loop) and gives the chosen day, or none when
// it was dismissed. The initial day is moved into the selectable range. Empty button texts read "Wybierz" and
// "Anuluj".
QCoro::Task<std::optional<QDate>> showDatePickerDialog(QWidget* parent, QDate first, QDate initial, QDate last,
                                                       QString helpText = {}, QString confirmText = {},
                                                       QString cancelText = {});

} // namespace tinctoria
