#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

// How the user chose to send a text to a customer.
enum class SmsChoice { phone, share, copy };

struct SmsDialogResult {
    SmsChoice choice;
    QString phone;   // trimmed
    QString message; // trimmed
};

// "Wiadomość do klienta": the number and the text of an SMS, and how to send it on.
class CustomerSmsDialog : public QDialog {
    Q_OBJECT
public:
    CustomerSmsDialog(const QString& phone, const QString& message, QWidget* parent = nullptr);

    const std::optional<SmsDialogResult>& chosen() const noexcept { return m_result; }

private:
    void render();
    void choose(SmsChoice choice);

    QLineEdit* m_phone;
    QLabel* m_phoneError;
    QPlainTextEdit* m_message;
    QPushButton* m_copy;
    QPushButton* m_share;
    QPushButton* m_send;
    std::optional<SmsDialogResult> m_result;
};

// Opens the dialog over `parent` and gives the choice with the fields, or none when it was cancelled.
QCoro::Task<std::optional<SmsDialogResult>> showCustomerSmsDialog(QWidget* parent, QString phone, QString message);

} // namespace tinctoria
