#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace tinctoria {

// Asks before something is deleted: the title, the message and the buttons "Anuluj" and "Usuń" (object names
// "delete-confirmation", "cancel", "confirm"). True only when "Usuń" was chosen; closing it otherwise, or the page
// going away meanwhile, counts as no.
QCoro::Task<bool> confirmDeleteDialog(QWidget* page, QString title, QString message);

} // namespace tinctoria
