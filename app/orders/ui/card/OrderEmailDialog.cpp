/*
 * Builds a modal form for an e-mail to the customer, prefilled from the order, and either hands
 * the text to the mail program or puts it on the clipboard. Edits to the address, subject and body
 * run render(), which sets the error lines and enables or disables the controls. Opening the mail
 * goes through validate(), which switches the error lines on, then through openMailDraft(), and
 * ends with the outcome in the status line. Copying skips validation, so an unfinished message can
 * be copied too.
 */
#include "orders/ui/card/OrderEmailDialog.h"

#include "shell/BrandColors.h"
#include "shell/ui/DialogFrame.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The label is hidden explicitly, so showing the dialog does not reveal it; render() decides
// later.
QLabel* errorLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    label->hide();
    return label;
}

} // namespace

OrderEmailDialog::OrderEmailDialog(const Order& order, const QString& address, UrlOpener openUrl, QWidget* parent)
    : QDialog(parent)
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("order-email-dialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("E-mail do klienta"), 480);
    QWidget* form = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(8);
    auto* intro = new QLabel(
        QStringLiteral("Sprawdź i uzupełnij wiadomość. Otwórz pocztę, aby wysłać ją ze swojego konta."), form);
    intro->setWordWrap(true);
    column->addWidget(intro);

    column->addWidget(new QLabel(QStringLiteral("E-mail klienta"), form));
    m_address = new QLineEdit(address.trimmed(), form);
    m_address->setObjectName(QStringLiteral("email-address"));
    m_address->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_address);
    m_addressError =
        errorLabel(QStringLiteral("Wpisz poprawny adres e-mail."), QStringLiteral("email-address-error"), form);
    column->addWidget(m_addressError);

    column->addWidget(new QLabel(QStringLiteral("Temat"), form));
    m_subject = new QLineEdit(orderEmailSubject(order), form);
    m_subject->setObjectName(QStringLiteral("email-subject"));
    column->addWidget(m_subject);
    m_subjectError = errorLabel(QStringLiteral("Uzupełnij temat."), QStringLiteral("email-subject-error"), form);
    column->addWidget(m_subjectError);

    column->addWidget(new QLabel(QStringLiteral("Treść wiadomości"), form));
    m_body = new QPlainTextEdit(orderContactGreeting(order), form);
    m_body->setObjectName(QStringLiteral("email-body"));
    const int line = m_body->fontMetrics().lineSpacing();
    // Four to eight text lines tall plus 16 pixels: a line spacing of 20 gives 96 to 176.
    m_body->setMinimumHeight(4 * line + 16);
    m_body->setMaximumHeight(8 * line + 16);
    column->addWidget(m_body);
    m_bodyError = errorLabel(QStringLiteral("Uzupełnij treść."), QStringLiteral("email-body-error"), form);
    column->addWidget(m_bodyError);

    m_status = new QLabel(form);
    m_status->setObjectName(QStringLiteral("email-status"));
    m_status->setWordWrap(true);
    m_status->hide();
    column->addWidget(m_status);
    column->addStretch(1);

    m_copy = frame->addButton(QStringLiteral("email-copy"), QStringLiteral("Kopiuj"));
    m_close = frame->addCancel(QStringLiteral("email-close"), QStringLiteral("Zamknij"));
    m_open = frame->addMainAction(QStringLiteral("email-open"), QStringLiteral("Otwórz pocztę"));

    connect(m_copy, &QPushButton::clicked, this, &OrderEmailDialog::copyMessage);
    connect(m_open, &QPushButton::clicked, this, &OrderEmailDialog::openMail);
    connect(m_address, &QLineEdit::textChanged, this, &OrderEmailDialog::render);
    connect(m_subject, &QLineEdit::textChanged, this, &OrderEmailDialog::render);
    connect(m_body, &QPlainTextEdit::textChanged, this, &OrderEmailDialog::render);
    // Has to follow the construction above, because render() dereferences the fields, the error
    // labels and the buttons.
    render();
}

// isHidden() reads the label's own flag, so the text is returned after show() even if the dialog
// itself is not on screen.
QString OrderEmailDialog::status() const { return m_status->isHidden() ? QString() : m_status->text(); }

// m_showErrors keeps the messages away until the first attempt to open the mail; from then on each
// edit shows or clears them at once. It changes no text, so the textChanged connections cannot
// loop back here.
void OrderEmailDialog::render()
{
    m_addressError->setVisible(m_showErrors && !isValidEmailAddress(m_address->text()));
    m_subjectError->setVisible(m_showErrors && m_subject->text().trimmed().isEmpty());
    m_bodyError->setVisible(m_showErrors && m_body->toPlainText().trimmed().isEmpty());
    for (QWidget* widget : std::initializer_list<QWidget*>{m_address, m_subject, m_body, m_close, m_copy, m_open})
        widget->setEnabled(!m_busy);
}

bool OrderEmailDialog::validate()
{
    // Never reset, so the error lines stay live for the rest of the dialog's life.
    m_showErrors = true;
    render();
    return isValidEmailAddress(m_address->text()) && !m_subject->text().trimmed().isEmpty()
           && !m_body->toPlainText().trimmed().isEmpty();
}

void OrderEmailDialog::openMail()
{
    if (m_busy || !validate())
        return;
    // Disables the fields and buttons through render() for the length of the call, and makes a
    // nested openMail() return early.
    m_busy = true;
    m_status->hide();
    render();
    const bool opened =
        openMailDraft(m_openUrl, m_body->toPlainText().trimmed(), m_address->text(), m_subject->text().trimmed());
    // Cleared on success and failure alike, so the user can try again or copy the message after a
    // failed attempt.
    m_busy = false;
    m_status->setText(opened ? QStringLiteral("Otwarto pocztę. Wysłanie wiadomości potwierdź w programie pocztowym.")
                             : QStringLiteral("Nie udało się otworzyć poczty. Użyj „Kopiuj” i wklej wiadomość w swojej "
                                              "poczcie."));
    m_status->show();
    render();
}

// Takes the texts as typed, without the trimming that openMail() applies to subject and body, and
// replaces any earlier status.
void OrderEmailDialog::copyMessage()
{
    QGuiApplication::clipboard()->setText(
        emailClipboardText(m_address->text(), m_subject->text(), m_body->toPlainText()));
    m_status->setText(QStringLiteral("Wiadomość skopiowana."));
    m_status->show();
}

void showOrderEmailDialog(QWidget* parent, const Order& order, const QString& address, UrlOpener openUrl)
{
    // open() returns at once, so the dialog lives on the heap and closing it frees it.
    auto* dialog = new OrderEmailDialog(order, address, std::move(openUrl), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace tinctoria
