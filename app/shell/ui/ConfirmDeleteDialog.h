#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace tinctoria {

// Asks before something is deleted: the title, the message and the buttons "Anuluj" and "Usuń" (object names
// "delete-confirmation", "cancel", "confirm"). True only when "Usuń" was chosen; closing it otherwise, or the page
// going away meanwhile, counts as no.
QCoro::Task<bool> confirmDeleteDialog(QWidget* page, QString title, QString message);

// The same question with its own words: `cancelText` (object name "cancel") and the filled `confirmText` (object
// name "confirm") in a box named `objectName`. True only when the confirming button was chosen.
QCoro::Task<bool> confirmChoiceDialog(QWidget* page, QString objectName, QString title, QString message,
                                      QString cancelText, QString confirmText);

} // namespace tinctoria
