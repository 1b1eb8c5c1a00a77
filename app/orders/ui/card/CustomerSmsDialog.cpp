/*
 * Lets the user edit a number and a message and pick a way to pass them on. Each edit runs
 * render(), which enables the buttons that fit the current fields; a click runs choose(), which
 * stores the result and closes the dialog. showCustomerSmsDialog wraps this in a coroutine that
 * waits for the dialog to finish and returns the stored result. As only choose() fills it, closing
 * in another way gives none.
 */
#include "orders/ui/card/CustomerSmsDialog.h"

#include "orders/CustomerContact.h"
#include "shell/BrandColors.h"
#include "shell/ui/DialogFrame.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

CustomerSmsDialog::CustomerSmsDialog(const QString& phone, const QString& message, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("customer-sms-dialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Wiadomość do klienta"), 480);
    QWidget* form = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(10);
    auto* info = new QLabel(QStringLiteral("Wiadomość zostanie wysłana z telefonu i rozliczona zgodnie z jego "
                                           "taryfą. Tinctoria nie nalicza opłat za SMS."),
                            form);
    info->setWordWrap(true);
    info->setStyleSheet(QStringLiteral("background: #E3EAFB; border-radius: 8px; padding: 10px;"));
    column->addWidget(info);

    column->addWidget(new QLabel(QStringLiteral("Numer telefonu"), form));
    m_phone = new QLineEdit(phone, form);
    m_phone->setObjectName(QStringLiteral("sms-phone"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(m_phone);
    m_phoneError = new QLabel(QStringLiteral("Wpisz poprawny numer telefonu."), form);
    m_phoneError->setObjectName(QStringLiteral("sms-phone-error"));
    m_phoneError->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    column->addWidget(m_phoneError);

    column->addWidget(new QLabel(QStringLiteral("Treść SMS"), form));
    m_message = new QPlainTextEdit(message, form);
    m_message->setObjectName(QStringLiteral("sms-message"));
    // The field takes four to eight lines and 16 pixels more: at a line spacing of 18 that is 88
    // to 160 pixels.
    const int line = m_message->fontMetrics().lineSpacing();
    m_message->setMinimumHeight(4 * line + 16);
    m_message->setMaximumHeight(8 * line + 16);
    column->addWidget(m_message);
    column->addStretch(1);

    m_copy = frame->addButton(QStringLiteral("sms-copy"), QStringLiteral("Kopiuj"));
    m_share = frame->addButton(QStringLiteral("sms-share"), QStringLiteral("Udostępnij"));
    frame->addCancel(QStringLiteral("sms-cancel"));
    m_send = frame->addMainAction(QStringLiteral("sms-send"), QStringLiteral("Wyślij przez telefon"));

    connect(m_copy, &QPushButton::clicked, this, [this] { choose(SmsChoice::copy); });
    connect(m_share, &QPushButton::clicked, this, [this] { choose(SmsChoice::share); });
    connect(m_send, &QPushButton::clicked, this, [this] { choose(SmsChoice::phone); });
    connect(m_phone, &QLineEdit::textChanged, this, &CustomerSmsDialog::render);
    connect(m_message, &QPlainTextEdit::textChanged, this, &CustomerSmsDialog::render);
    // The starting texts were set before the signals were connected, so the first state has to be
    // worked out by hand.
    render();
}

void CustomerSmsDialog::render()
{
    const QString phone = m_phone->text();
    const bool phoneValid = isValidSmsPhone(phone);
    const bool hasMessage = !m_message->toPlainText().trimmed().isEmpty();
    // A blank number shows no error; the message appears only for a number that is filled in but
    // not valid.
    m_phoneError->setVisible(!phone.trimmed().isEmpty() && !phoneValid);
    // Copying and sharing need only a message, so they work even with a blank or invalid number.
    // Sending needs both.
    m_copy->setEnabled(hasMessage);
    m_share->setEnabled(hasMessage);
    m_send->setEnabled(phoneValid && hasMessage);
}

void CustomerSmsDialog::choose(SmsChoice choice)
{
    // Stored before accept(), because that emits finished, after which the waiting coroutine reads
    // the result.
    m_result = SmsDialogResult{choice, m_phone->text().trimmed(), m_message->toPlainText().trimmed()};
    accept();
}

QCoro::Task<std::optional<SmsDialogResult>> showCustomerSmsDialog(QWidget* parent, QString phone, QString message)
{
    // The parent owns the dialog and may be destroyed during the wait. QPointer turns null then,
    // where a plain pointer would dangle.
    QPointer<CustomerSmsDialog> dialog = new CustomerSmsDialog(phone, message, parent);
    // The result is read after closing, so closing must not delete the dialog; deleteLater() below
    // does that.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // open() returns at once, so the wait for finished is set up before the user can close the
    // dialog.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    if (!dialog)
        co_return std::nullopt;
    // Copied out, since chosen() returns a reference into the dialog that is about to be deleted.
    const std::optional<SmsDialogResult> result = dialog->chosen();
    // Deletion is put off because this code may be running from the dialog's own finished signal.
    dialog->deleteLater();
    co_return result;
}

} // namespace tinctoria
