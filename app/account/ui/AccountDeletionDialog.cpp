#include "account/ui/AccountDeletionDialog.h"

#include <QHBoxLayout>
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
    setWindowTitle(titleText);
    setModal(true);

    auto* title = new QLabel(titleText, this);
    title->setProperty("textRole", QStringLiteral("title"));
    auto* message = new QLabel(messageText, this);
    message->setWordWrap(true);

    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("accountDeletionCancel"));
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(QStringLiteral("Rozpocznij proces"), this);
    confirm->setObjectName(QStringLiteral("accountDeletionConfirm"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    setMaximumWidth(560);
}

} // namespace tinctoria
