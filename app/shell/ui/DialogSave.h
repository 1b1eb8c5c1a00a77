#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QDialog;

namespace tinctoria {

class DialogFrame;

// The save of a dialog whose store operation answers with none or the message to show: `setSaving` marks the
// dialog busy while `save` runs (its error line cleared); none closes the dialog, a message goes to the error line
// and the dialog stays with what was typed. Nothing is touched once the dialog has gone.
QCoro::Task<void> saveAndClose(QDialog* dialog, DialogFrame* frame, std::function<void(bool saving)> setSaving,
                               std::function<QCoro::Task<std::optional<QString>>()> save);

} // namespace tinctoria
