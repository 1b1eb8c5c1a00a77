#pragma once

#include "register/PaymentReminder.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>

class QLineEdit;

namespace tinctoria {

// "Przygotuj przypomnienie": the message, the recipient's phone and e-mail, and the three ways to hand the message
// on (SMS program, mail program, clipboard). Each says what happened through `showMessage`; none closes the dialog.
class PaymentReminderDialog : public QDialog {
    Q_OBJECT
public:
    PaymentReminderDialog(PaymentReminderRequest request, std::function<void(const QString&)> showMessage,
                          QWidget* parent = nullptr);

private:
    void report(const QString& message);

    PaymentReminderRequest m_request;
    std::function<void(const QString&)> m_showMessage;
    QLineEdit* m_phone;
    QLineEdit* m_email;
};

// Shows the dialog over `parent` and completes when it has closed.
QCoro::Task<void> showPaymentReminder(QWidget* parent, PaymentReminderRequest request,
                                      std::function<void(const QString&)> showMessage);

} // namespace tinctoria
