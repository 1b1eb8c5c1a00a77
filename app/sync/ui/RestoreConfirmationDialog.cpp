/*
 * Shows the warning that precedes a restore and reports the answer as the dialog's result; the
 * restore itself is left to whoever opened it.
 */
#include "sync/ui/RestoreConfirmationDialog.h"

#include "shell/ui/DialogFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

const QString RestoreConfirmationDialog::titleText = QStringLiteral("Przywrócić kopię danych?");
// The text promises a check, a safety copy and then a merge that overwrites equal identifiers, so
// a change to those steps has to be reflected here.
const QString RestoreConfirmationDialog::messageText = QStringLiteral(
    "Aplikacja sprawdzi plik, utworzy bieżącą kopię bezpieczeństwa, a następnie połączy odzyskane dane z danymi "
    "lakierni. Wpisy o tych samych identyfikatorach zostaną nadpisane, również ceny i stany farb. JSON nie obejmuje "
    "zdjęć ani pełnej bazy. Pełne odtworzenie wykonuje administrator.");

RestoreConfirmationDialog::RestoreConfirmationDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("restoreConfirmationDialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, titleText, 520);
    frame->title()->setObjectName(QStringLiteral("restoreConfirmationTitle"));
    auto* message = new QLabel(messageText, frame->body());
    message->setObjectName(QStringLiteral("restoreConfirmationText"));
    // Without wrapping, the long text would ask for the width of a single line.
    message->setWordWrap(true);
    frame->bodyLayout()->addWidget(message);
    // Takes up spare height so that the text stays at the top.
    frame->bodyLayout()->addStretch(1);
    frame->addCancel(QStringLiteral("restoreCancelButton"));
    QPushButton* confirm = frame->addMainAction(QStringLiteral("restoreConfirmButton"), QStringLiteral("Przywróć"));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace tinctoria
