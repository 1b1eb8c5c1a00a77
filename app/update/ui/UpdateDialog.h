#pragma once

#include <QCoroTask>
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class DialogFrame;
class UpdateChecker;

// The installed and the new version with the release notes; follows the checker while open, so a check started
// from here or from the settings row shows its progress and then its result.
class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateDialog(UpdateChecker& checker, QWidget* parent = nullptr);

private:
    void render();
    QCoro::Task<void> openUpdateLink();

    UpdateChecker& m_checker;
    DialogFrame* m_frame;
    QLabel* m_installed;
    QProgressBar* m_progress;
    QLabel* m_failure;
    QLabel* m_status;
    QLabel* m_notes;
    QLabel* m_instruction;
    QPushButton* m_retry;
    QPushButton* m_update;
};

// Opens the dialog over the parent; completes when it has closed.
QCoro::Task<void> showUpdateDialog(QWidget* parent, UpdateChecker& checker);

} // namespace tinctoria
