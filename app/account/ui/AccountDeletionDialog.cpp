/*
 * Asks for confirmation before an account deletion is requested, and does nothing beyond that. The
 * dialog sends no request: it reports the answer through the QDialog result, and whoever opened it
 * acts on Accepted. The text for a request that went through is kept here beside the question, but
 * the caller shows it.
 */
#include "account/ui/AccountDeletionDialog.h"

#include "shell/ui/DialogFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

const QString AccountDeletionDialog::titleText = QStringLiteral("Rozpocząć usunięcie konta?");
const QString AccountDeletionDialog::messageText = QStringLiteral(
    "Wyślesz do obsługi żądanie usunięcia swojego konta i powiązanych danych. Operator zweryfikuje zakres danych, "
    "które muszą zostać zachowane na podstawie prawa, i zakończy usuwanie w ciągu 30 dni. O zakończeniu otrzymasz "
    "potwierdzenie na adres e-mail konta. Do czasu zakończenia konto pozostaje aktywne. Status znajdziesz w Pomoc → "
    "Moje zgłoszenia.");
const QString AccountDeletionDialog::startedText =
    QStringLiteral("Proces rozpoczęty. Sprawdź Pomoc → Moje zgłoszenia. Konto pozostaje aktywne do czasu "
                   "potwierdzenia usunięcia.");

AccountDeletionDialog::AccountDeletionDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("accountDeletionDialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, titleText, 500);
    auto* message = new QLabel(messageText, frame->body());
    message->setWordWrap(true);
    frame->bodyLayout()->addWidget(message);
    // The stretch takes up spare height, so the message stays at the top of the body.
    frame->bodyLayout()->addStretch(1);
    frame->addCancel(QStringLiteral("accountDeletionCancel"));
    QPushButton* confirm =
        frame->addMainAction(QStringLiteral("accountDeletionConfirm"), QStringLiteral("Rozpocznij proces"));
    // This is the only connection made here that accepts; accept closes the dialog and makes
    // finished carry Accepted.
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace tinctoria
