/*
 * Leads through inviting a worker: ask for role and rights, have the store create a code, then
 * show that code in a sheet of its own. The steps form one coroutine that waits twice, for the
 * first dialog to finish and for the store to answer. The page or the dialog may disappear during
 * a wait, so both are held by guarded pointers and tested again before use.
 */
#include "account/ui/InviteWorker.h"

#include "account/ui/MemberAccessDialog.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

const QString inviteFailedText = QStringLiteral("Nie udało się utworzyć zaproszenia.");

InviteCodeSheet::InviteCodeSheet(const QString& code, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("inviteCodeSheet"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Kod dla pracownika"), 500);
    QWidget* body = frame->body();
    auto* how = new QLabel(QStringLiteral("Pracownik wybiera „Pracownik” na ekranie logowania, aktywuje kod i ustala "
                                          "własny 6-cyfrowy PIN. Prywatny e-mail nie jest potrzebny."),
                           body);
    how->setWordWrap(true);
    auto* codeLabel = new QLabel(code, body);
    codeLabel->setObjectName(QStringLiteral("inviteCode"));
    // Lets the code be marked and copied by mouse or keyboard while staying read-only.
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = codeLabel->font();
    font.setPixelSize(28);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    codeLabel->setFont(font);
    auto* validity = new QLabel(QStringLiteral("Kod jest ważny przez 7 dni do chwili aktywacji. Po aktywacji staje się "
                                               "identyfikatorem logowania pracownika — przekaż go bezpiecznie."),
                                body);
    validity->setWordWrap(true);
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(14);
    column->addWidget(how);
    column->addWidget(codeLabel);
    column->addWidget(validity);
    column->addStretch(1);
    QPushButton* done = frame->addMainAction(QStringLiteral("inviteCodeDone"), QStringLiteral("Gotowe"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

// The store is held by reference across both waits, so it must outlive the coroutine. Cancelling
// the first dialog ends the flow before anything is created.
QCoro::Task<void> inviteWorker(QWidget* context, AppStore& store)
{
    QPointer<QWidget> page(context);
    QPointer<MemberAccessDialog> dialog = new MemberAccessDialog(std::nullopt, context);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await finished;
    if (!dialog)
        co_return;
    const AccessChoice choice = dialog->choice();
    // The choice is copied out beforehand, and the dialog is removed whether it was accepted or
    // not. Deletion is deferred because the coroutine may be resuming from within the dialog's own
    // finished signal.
    dialog->deleteLater();
    if (result != QDialog::Accepted || !page)
        co_return;
    QString code;
    try {
        QCoro::Task<QString> creating = store.createStaffInvite(choice.role, choice.rights);
        code = co_await std::move(creating);
    } catch (...) {
        // Every exception leads to the same general message, shown only if there is still a page
        // to carry it.
        if (page)
            showSnackBar(page, inviteFailedText);
        co_return;
    }
    if (!page)
        co_return;
    auto* sheet = new InviteCodeSheet(code, page);
    // Nothing waits for this sheet, so it has to delete itself once closed.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

} // namespace tinctoria
