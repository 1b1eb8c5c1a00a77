/*
 * Builds the question asked before a draft is deleted, with its fixed texts and object names; the
 * cancel caption keeps the default of ConfirmAnswers, and the caller handles the answer.
 */
#include "register/ui/DraftDeletionDialog.h"

#include "shell/ui/ConfirmDialog.h"

namespace tinctoria {

ConfirmDialog* newDraftDeletionDialog(QWidget* parent)
{
    ConfirmAnswers answers;
    answers.confirmName = QStringLiteral("delete-draft-confirm");
    answers.confirmText = QStringLiteral("Usuń szkic");
    answers.cancelName = QStringLiteral("delete-draft-cancel");
    return new ConfirmDialog(parent, QStringLiteral("delete-draft"), QStringLiteral("Usunąć szkic?"), QString(),
                             QStringLiteral("Usuniętego szkicu nie można przywrócić bez kopii."), answers);
}

} // namespace tinctoria
