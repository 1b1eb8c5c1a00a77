/*
 * Builds a question dialog and turns its closing into the result of a coroutine. askToConfirm()
 * opens it, waits for its finished signal and reads a flag that only the confirming button sets,
 * so closing it in another way leaves the answer at no.
 */
#include "shell/ui/ConfirmDialog.h"

#include "shell/ui/DialogFrame.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int questionWidth = 400;

QLabel* paragraph(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

} // namespace

ConfirmDialog::ConfirmDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& text,
                             const QString& informativeText, const ConfirmAnswers& answers)
    : QDialog(parent)
    , m_text(text)
    , m_informativeText(informativeText)
{
    setObjectName(objectName);
    auto* frame = new DialogFrame(this, title, questionWidth);
    // The question is the title where it says no more than the title.
    if (!text.isEmpty() && text != title) {
        QLabel* question = paragraph(text, QStringLiteral("confirm-text"), frame->body());
        question->setProperty("textRole", QStringLiteral("headline"));
        frame->bodyLayout()->addWidget(question);
    }
    if (!informativeText.isEmpty())
        frame->bodyLayout()->addWidget(paragraph(informativeText, QStringLiteral("confirm-informative"), frame->body()));
    frame->bodyLayout()->addStretch(1);
    m_cancel = frame->addCancel(answers.cancelName, answers.cancelText);
    m_confirm = frame->addMainAction(answers.confirmName, answers.confirmText);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // Set before accept(), which emits finished: the waiting coroutine reads the flag once it
        // resumes.
        m_confirmed = true;
        accept();
    });
}

QCoro::Task<bool> askToConfirm(QPointer<ConfirmDialog> dialog)
{
    if (!dialog)
        co_return false;
    // open() returns at once, unlike exec(), so the wait happens in the coroutine and not in a
    // nested event loop.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // The dialog can be destroyed with its parent during the wait; the QPointer is then null.
    if (!dialog)
        co_return false;
    const bool confirmed = dialog->confirmed();
    // Deletion is left to the event loop, as the coroutine may be resumed from within the dialog's
    // own signal.
    dialog->deleteLater();
    co_return confirmed;
}

} // namespace tinctoria
