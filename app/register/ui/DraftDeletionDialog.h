#pragma once

class QWidget;

namespace tinctoria {

class ConfirmDialog;

// "Usunąć szkic?" with "Anuluj" and the filled "Usuń szkic", not yet open.
ConfirmDialog* newDraftDeletionDialog(QWidget* parent);

} // namespace tinctoria
