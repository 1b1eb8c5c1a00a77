#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;

namespace tinctoria {

class AppStore;
class AutoBackupController;

// The owner's card of the automatic copies: when the last one was made, when the next is due, the last failure and
// where the copies lie. Shows nothing to other members. Without a controller it shows the card with no state.
class AutoBackupStatusCard : public QFrame {
    Q_OBJECT
public:
    AutoBackupStatusCard(AppStore& store, AutoBackupController* controller, QWidget* parent = nullptr);

private:
    void render();

    AppStore& m_store;
    QPointer<AutoBackupController> m_controller;
    QLabel* m_last = nullptr;
    QLabel* m_next = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLabel* m_folder = nullptr;
};

} // namespace tinctoria
