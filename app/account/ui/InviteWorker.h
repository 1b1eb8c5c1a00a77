#pragma once

#include <QCoroTask>
#include <QDialog>

namespace tinctoria {

class AppStore;

// "Kod dla pracownika": how the worker uses the code, the code itself (selectable) and how long it is valid.
class InviteCodeSheet : public QDialog {
    Q_OBJECT
public:
    explicit InviteCodeSheet(const QString& code, QWidget* parent = nullptr);
};

// The single message of every failed invitation.
extern const QString inviteFailedText;

// Asks for the new worker's access, creates the invitation and shows its code over `context`; any failure ends in
// one snack bar. Nothing shows once `context` is gone.
QCoro::Task<void> inviteWorker(QWidget* context, AppStore& store);

} // namespace tinctoria
