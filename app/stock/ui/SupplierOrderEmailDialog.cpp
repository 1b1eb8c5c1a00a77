/*
 * Lets the user check a prepared order, then copies it or hands it to the mail program. Both
 * buttons run deliver, which validates the fields, awaits the step that stores the drafts, and
 * then produces the output. The flags for busy, shown errors and saved drafts, together with the
 * result text, form the state; render turns the first two and the result into what is visible, so
 * it must follow a change to them. The dialog can be destroyed while deliver is suspended, hence
 * the guarded pointer checked after the wait.
 */
#include "stock/ui/SupplierOrderEmailDialog.h"

#include "base/StartDetached.h"
#include "purchasing/SupplierOrderMessage.h"
#include "shell/BrandColors.h"
#include "shell/ui/DialogFrame.h"

#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Hidden explicitly, so that showing the dialog does not reveal it; from then on render decides
// its visibility.
QLabel* fieldError(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    label->hide();
    return label;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

SupplierOrderEmailDialog::SupplierOrderEmailDialog(const QString& address, const QString& subject, const QString& body,
                                                   BeforeSendStep beforeSend, UrlOpener openUrl, QWidget* parent)
    : QDialog(parent)
    , m_beforeSend(std::move(beforeSend))
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("supplier-order-email-dialog"));
    setModal(true);
    m_frame = new DialogFrame(this, QStringLiteral("Zamówienie przez e-mail"), 620);
    QWidget* form = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    column->addWidget(caption(QStringLiteral("Wiadomość jest gotowa do sprawdzenia. Otwórz pocztę i wyślij ją ze "
                                             "swojego konta. Samo otwarcie poczty nie oznacza wysłania zamówienia."),
                              form));
    column->addWidget(caption(QStringLiteral("E-mail dostawcy"), form));
    m_address = new QLineEdit(address.trimmed(), form);
    m_address->setObjectName(QStringLiteral("supplier-email-address"));
    m_address->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_address);
    auto* hint = caption(QStringLiteral("Możesz uzupełnić lub poprawić adres dla tej wiadomości."), form);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(colors::secondaryText.name()));
    column->addWidget(hint);
    m_addressError = fieldError(QStringLiteral("Podaj poprawny adres e-mail dostawcy"),
                                QStringLiteral("supplier-email-address-error"), form);
    column->addWidget(m_addressError);
    column->addWidget(caption(QStringLiteral("Temat"), form));
    m_subject = new QLineEdit(subject, form);
    m_subject->setObjectName(QStringLiteral("supplier-email-subject"));
    column->addWidget(m_subject);
    m_subjectError = fieldError(QStringLiteral("Podaj temat"), QStringLiteral("supplier-email-subject-error"), form);
    column->addWidget(m_subjectError);
    column->addWidget(caption(QStringLiteral("Treść wiadomości"), form));
    m_body = new QPlainTextEdit(body, form);
    m_body->setObjectName(QStringLiteral("supplier-email-body"));
    const int line = m_body->fontMetrics().lineSpacing();
    // Height grows with the font: at a line spacing of 20 the field is between 156 and 296 pixels
    // high, and longer text scrolls.
    m_body->setMinimumHeight(7 * line + 16);
    m_body->setMaximumHeight(14 * line + 16);
    column->addWidget(m_body);
    m_bodyError = fieldError(QStringLiteral("Uzupełnij treść"), QStringLiteral("supplier-email-body-error"), form);
    column->addWidget(m_bodyError);
    m_result = caption(QString(), form);
    m_result->setObjectName(QStringLiteral("supplier-email-result"));
    m_result->hide();
    column->addWidget(m_result);

    m_copy = m_frame->addButton(QStringLiteral("supplier-email-copy"), QStringLiteral("Kopiuj wiadomość"));
    m_close = m_frame->addCancel(QStringLiteral("supplier-email-close"), QStringLiteral("Zamknij"));
    m_open = m_frame->addMainAction(QStringLiteral("supplier-email-open"), QStringLiteral("Otwórz pocztę"));
    // A click handler cannot await, so the task is handed over to run detached. A QCoro task
    // starts at once, so deliver has already set m_busy, if the fields pass, by the time the click
    // returns.
    const auto start = [this](bool openMail) {
        QCoro::Task<void> delivering = deliver(openMail);
        startDetached(std::move(delivering), this);
    };
    connect(m_copy, &QPushButton::clicked, this, [start] { start(false); });
    connect(m_open, &QPushButton::clicked, this, [start] { start(true); });
    // Each edit renders again, so once errors are shown they appear and vanish as the user types.
    // Since render never writes to these fields, it cannot trigger itself.
    for (QLineEdit* field : {m_address, m_subject})
        connect(field, &QLineEdit::textChanged, this, &SupplierOrderEmailDialog::render);
    connect(m_body, &QPlainTextEdit::textChanged, this, &SupplierOrderEmailDialog::render);
    render();
}

// QDialog routes Escape and the window's close button here as well, so this one check covers them
// along with the disabled close button.
void SupplierOrderEmailDialog::reject()
{
    // The drafts are being stored: closing now would leave the user not knowing whether they were.
    if (m_busy)
        return;
    QDialog::reject();
}

void SupplierOrderEmailDialog::render()
{
    // Errors wait for the first attempt to deliver; a dialog opened with an empty address does not
    // start out red.
    m_addressError->setVisible(m_showErrors && !isValidSupplierEmail(m_address->text()));
    m_subjectError->setVisible(m_showErrors && m_subject->text().trimmed().isEmpty());
    m_bodyError->setVisible(m_showErrors && m_body->toPlainText().trimmed().isEmpty());
    for (QWidget* widget : std::initializer_list<QWidget*>{m_address, m_subject, m_body, m_close, m_copy, m_open})
        widget->setEnabled(!m_busy);
    m_open->setText(m_busy ? QStringLiteral("Przygotowuję…") : QStringLiteral("Otwórz pocztę"));
    m_result->setText(m_resultText.value_or(QString()));
    m_result->setVisible(m_resultText.has_value());
}

// Both outputs share this path and differ in the address check and the last step. Every outcome
// after validation, including an exception, ends as a result text in the dialog, which stays open
// for another try.
QCoro::Task<void> SupplierOrderEmailDialog::deliver(bool openMail)
{
    if (m_busy)
        co_return;
    m_showErrors = true;
    // Copying works without a valid address, because the user can fill it in later in their own
    // mailbox; subject and body are required either way.
    const bool addressOk = !openMail || isValidSupplierEmail(m_address->text());
    if (!addressOk || m_subject->text().trimmed().isEmpty() || m_body->toPlainText().trimmed().isEmpty()) {
        render();
        co_return;
    }
    QPointer<SupplierOrderEmailDialog> self = this;
    m_busy = true;
    // Clears the message of the previous attempt, so it is not shown beside the progress text of
    // this one.
    m_resultText.reset();
    render();
    std::optional<QString> result;
    try {
        std::optional<QString> saveError;
        // Storing is skipped once it has succeeded. If the mail program then fails to open and the
        // user copies instead, the second press goes straight to the clipboard and no second set
        // of drafts is stored. After a failed save the flag is still false, so the next press
        // tries again.
        if (!m_draftsSaved && m_beforeSend) {
            QCoro::Task<std::optional<QString>> saving = m_beforeSend();
            saveError = co_await std::move(saving);
            // The wait may outlast the dialog; past this point members are used, so a destroyed
            // dialog ends the coroutine here.
            if (!self)
                co_return;
        }
        if (saveError) {
            result = QStringLiteral("Nie zapisano szkicu zamówienia: ") + *saveError;
        } else {
            // Set before the output is attempted, so that a failure there does not cause the
            // drafts to be stored again. It is also set when there is no step to run.
            m_draftsSaved = true;
            // Read after the wait, yet still the text that was validated, since render disabled
            // the fields while busy.
            const QString address = m_address->text().trimmed();
            const QString body = m_body->toPlainText();
            if (openMail) {
                const bool opened = openMailDraft(m_openUrl, body, address, singleLineSubject(m_subject->text()));
                result = opened ? QStringLiteral("Przekazano wiadomość do poczty. Sprawdź ją i wybierz „Wyślij” w "
                                                 "programie pocztowym.")
                                : QStringLiteral("Nie udało się otworzyć poczty. Użyj „Kopiuj wiadomość” i wklej ją do "
                                                 "swojej skrzynki, np. w przeglądarce.");
            } else {
                QGuiApplication::clipboard()->setText(supplierEmailClipboardText(address, m_subject->text(), body));
                result = QStringLiteral("Skopiowano adres, temat i treść. Wklej wiadomość do swojej poczty.");
            }
        }
    } catch (...) {
        result = QStringLiteral("Nie udało się przygotować wiadomości. Spróbuj ponownie; jej treść pozostaje w oknie.");
    }
    // Needed besides the check after the wait: when the saving step throws, control jumps past
    // that one to the handler, and the dialog may be gone by then.
    if (!self)
        co_return;
    m_resultText = result;
    // Cleared before rendering, which enables the fields and buttons again and makes closing
    // possible.
    m_busy = false;
    render();
}

// Strings and callbacks are taken by value, so the coroutine owns them and does not depend on the
// caller's variables.
QCoro::Task<void> showSupplierOrderEmailDialog(QWidget* page, QString body, QString address, BeforeSendStep beforeSend,
                                               QString subject, UrlOpener openUrl)
{
    // The page's window owns the dialog and may delete it during the wait; the guarded pointer
    // then turns null and the deletion below is skipped.
    QPointer<SupplierOrderEmailDialog> dialog = new SupplierOrderEmailDialog(
        address, subject, body, std::move(beforeSend), std::move(openUrl), page ? page->window() : nullptr);
    // Deleted by hand: a dialog deleted on close would be gone before the awaited signal resumes us.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    if (dialog)
        dialog->deleteLater();
}

} // namespace tinctoria
