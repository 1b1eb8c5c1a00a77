/*
 * Shows a prepared reminder text and hands it on by clipboard, SMS or e-mail. The constructor lays
 * out the message, the two recipient fields and the buttons; each click calls one of the free
 * reminder functions with the request's actions and passes the text it returns to report().
 * report() forwards that text to the caller's callback and leaves the dialog open, so several ways
 * can be used in turn.
 */
#include "register/ui/PaymentReminderDialog.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

PaymentReminderDialog::PaymentReminderDialog(PaymentReminderRequest request,
                                             std::function<void(const QString&)> showMessage, QWidget* parent)
    : QDialog(parent)
    , m_request(std::move(request))
    , m_showMessage(std::move(showMessage))
{
    setObjectName(QStringLiteral("payment-reminder"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Przygotuj przypomnienie"), 540);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    // Reads m_request, not request: the parameter was already moved from in the initialiser list.
    auto* message = new QLabel(m_request.message, body);
    message->setObjectName(QStringLiteral("reminder-message"));
    message->setWordWrap(true);
    // Selectable text lets the user take just a part of the message, where the copy button takes
    // it whole.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(message);
    auto* phone = new FormField(QStringLiteral("reminder-phone"), QStringLiteral("Telefon odbiorcy SMS"), {}, {}, body);
    m_phone = phone->edit();
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(phone);
    auto* email = new FormField(QStringLiteral("reminder-email"), QStringLiteral("E-mail odbiorcy"), {}, {}, body);
    m_email = email->edit();
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(email);
    auto* note = new QLabel(
        QStringLiteral("Otworzymy edytor wiadomości. Sprawdź odbiorcę i zatwierdź wysłanie samodzielnie."), body);
    note->setObjectName(QStringLiteral("reminder-note"));
    note->setProperty("textRole", QStringLiteral("secondary"));
    note->setWordWrap(true);
    column->addWidget(note);

    frame->addCancel(QStringLiteral("reminder-close"), QStringLiteral("Zamknij"));
    QPushButton* copy = frame->addAction(QStringLiteral("reminder-copy"), QStringLiteral("Kopiuj"));
    QPushButton* sms = frame->addAction(QStringLiteral("reminder-sms"), QStringLiteral("Przygotuj SMS"));
    QPushButton* mail = frame->addMainAction(QStringLiteral("reminder-email-send"), QStringLiteral("Przygotuj e-mail"));
    connect(copy, &QPushButton::clicked, this,
            [this] { report(copyReminderText(m_request.actions, m_request.message)); });
    // The recipient is read at the moment of the click, so the latest edit counts. The field's
    // text is passed on unchecked by the dialog itself, and whatever sendReminderSms returns is
    // shown.
    connect(sms, &QPushButton::clicked, this,
            [this] { report(sendReminderSms(m_request.actions, m_phone->text(), m_request.message)); });
    // Unlike the other two ways, e-mail also passes the document's number.
    connect(mail, &QPushButton::clicked, this, [this] {
        report(sendReminderEmail(m_request.actions, m_email->text(), m_request.number, m_request.message));
    });
}

// An empty text means there is nothing to tell. The callback is tested as well, because calling an
// empty std::function throws.
void PaymentReminderDialog::report(const QString& message)
{
    if (!message.isEmpty() && m_showMessage)
        m_showMessage(message);
}

// The callback is moved into the dialog and may run on any click until it closes, so whatever it
// captures has to live that long.
QCoro::Task<void> showPaymentReminder(QWidget* parent, PaymentReminderRequest request,
                                      std::function<void(const QString&)> showMessage)
{
    QCoro::Task<void> showing =
        openUntilClosed(new PaymentReminderDialog(std::move(request), std::move(showMessage), parent));
    co_await std::move(showing);
}

} // namespace tinctoria
