#include "sync/ui/RestoreConfirmationDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

const QString RestoreConfirmationDialog::titleText = QStringLiteral("Przywrócić kopię danych?");
const QString RestoreConfirmationDialog::messageText = QStringLiteral(
    "Aplikacja sprawdzi plik, utworzy bieżącą kopię bezpieczeństwa, a następnie połączy odzyskane dane z danymi "
    "lakierni. Wpisy o tych samych identyfikatorach zostaną nadpisane, również ceny i stany farb. JSON nie obejmuje "
    "zdjęć ani pełnej bazy. Pełne odtworzenie wykonuje administrator.");

RestoreConfirmationDialog::RestoreConfirmationDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("restoreConfirmationDialog"));
    setWindowTitle(titleText);
    setModal(true);

    auto* title = new QLabel(titleText, this);
    title->setObjectName(QStringLiteral("restoreConfirmationTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* message = new QLabel(messageText, this);
    message->setObjectName(QStringLiteral("restoreConfirmationText"));
    message->setWordWrap(true);

    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("restoreCancelButton"));
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(QStringLiteral("Przywróć"), this);
    confirm->setObjectName(QStringLiteral("restoreConfirmButton"));
    confirm->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addLayout(buttons);
    setMaximumWidth(520);
}

} // namespace tinctoria
