#pragma once

#include <QCoroTask>

class QDialog;

namespace tinctoria {

// Opens the dialog (with open(): no nested event loop), completes when it has closed and deletes it then. The
// deletion waits for the next turn of the event loop: a dialog deleted on close can be gone before the code that
// awaited it resumes.
QCoro::Task<void> openUntilClosed(QDialog* dialog);

} // namespace tinctoria
