/*
 * Shows the checker's state in a modal dialog and passes the user's retry or update back to it.
 * The widgets are created once; after that every changed() leads to render(), which takes fresh
 * content and shows or hides the rows. The buttons do not alter the rows themselves, so the dialog
 * follows a check no matter where it was started. showUpdateDialog() ties one dialog's lifetime to
 * a coroutine that ends when the dialog finishes.
 */
#include "update/ui/UpdateDialog.h"

#include "base/StartDetached.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "update/UpdateChecker.h"
#include "update/UpdateDialogContent.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* wrapped(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// A missing text hides the label, so the layout gives it no space; the old text is cleared as
// well.
void showText(QLabel* label, const std::optional<QString>& text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

} // namespace

UpdateDialog::UpdateDialog(UpdateChecker& checker, QWidget* parent)
    : QDialog(parent)
    , m_checker(checker)
{
    setObjectName(QStringLiteral("updateDialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QString(), 480);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(12);
    m_installed = wrapped("updateInstalled", body);
    m_installed->setProperty("textRole", QStringLiteral("secondary"));
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("updateProgress"));
    // An equal minimum and maximum make Qt show a busy bar, as the length of a check is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_failure = wrapped("updateFailure", body);
    m_failure->setProperty("textRole", QStringLiteral("error"));
    m_status = wrapped("updateStatus", body);
    m_notes = wrapped("updateNotes", body);
    // Notes come from the manifest. By default a label guesses whether text is rich, so a note
    // containing "<b>" would be formatted rather than shown as written.
    m_notes->setTextFormat(Qt::PlainText);
    m_instruction = wrapped("updateInstruction", body);
    m_instruction->setProperty("textRole", QStringLiteral("secondary"));
    for (QWidget* widget :
         {static_cast<QWidget*>(m_installed), static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_failure),
          static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_notes), static_cast<QWidget*>(m_instruction)})
        column->addWidget(widget);
    column->addStretch(1);

    frame->addCancel(QStringLiteral("updateClose"), QStringLiteral("Zamknij"));
    m_retry = frame->addAction(QStringLiteral("updateRetry"), QStringLiteral("Spróbuj ponownie"));
    m_update = frame->addMainAction(QStringLiteral("updateOpen"), QStringLiteral("Aktualizuj"));
    // Forced, because the failed check has already started the 6-hour spacing and a plain check
    // would return at once.
    connect(m_retry, &QPushButton::clicked, this, [this] { startDetached(m_checker.check(true), this); });
    connect(m_update, &QPushButton::clicked, this, [this] { startDetached(openUpdateLink(), this); });
    m_frame = frame;
    m_frame->title()->setObjectName(QStringLiteral("updateTitle"));
    connect(&m_checker, &UpdateChecker::changed, this, &UpdateDialog::render);
    // Must come after the frame, labels and buttons are assigned, since render() uses them all. It
    // also shows a check that was already running when the dialog opened.
    render();
}

void UpdateDialog::render()
{
    const UpdateDialogContent content = updateDialogContent(m_checker);
    m_frame->setTitle(content.title);
    showText(m_installed, content.installed);
    m_progress->setVisible(content.progress);
    showText(m_failure, content.failure);
    showText(m_status, content.status);
    // Notes share one label, one per line. An empty list is passed as no text, so the label is
    // hidden instead of leaving a blank row.
    showText(m_notes, content.notes.isEmpty() ? std::nullopt : std::optional(content.notes.join(QLatin1Char('\n'))));
    showText(m_instruction, content.instruction);
    m_retry->setVisible(content.retryShown);
    m_retry->setEnabled(content.retryEnabled);
    m_update->setVisible(content.updateShown);
}

QCoro::Task<void> UpdateDialog::openUpdateLink()
{
    // The launch itself answers at once; the dialog stays open either way.
    if (!m_checker.openRelease())
        showSnackBar(this, updateOpenFailedText);
    // Nothing here suspends; this statement is what makes the function a coroutine that can be
    // handed to startDetached().
    co_return;
}

QCoro::Task<void> showUpdateDialog(QWidget* parent, UpdateChecker& checker)
{
    auto* dialog = new UpdateDialog(checker, parent);
    // Each call creates a new dialog, which deletes itself on closing, so it is not touched after
    // the await.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(), and the wait for finished below leaves the event loop
    // running. The result code does not matter, only that the dialog has closed.
    dialog->open();
    auto finished = qCoro(dialog, &QDialog::finished);
    const int result = co_await finished;
    Q_UNUSED(result);
}

} // namespace tinctoria
