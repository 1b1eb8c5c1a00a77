#pragma once

#include <QCoroTask>
#include <QWidget>

class QPushButton;

namespace tinctoria {

class AppStore;
namespace engine {
class FileDialogs;
}

// The owner's two backup buttons of the account page: "Eksport danych JSON" saves a backup into the documents
// folder, "Przywróć kopię" runs the restore dialogue (disabled while a store action runs). Shows nothing to other
// members. What the page should show in its snack bar comes out through message().
class ManualBackupPanel : public QWidget {
    Q_OBJECT
public:
    // Without file dialogs (no plug-in registered) the restore button stays disabled.
    ManualBackupPanel(AppStore& store, engine::FileDialogs* fileDialogs, QWidget* parent = nullptr);

    // The last message given, for the page that opened late and for tests.
    const QString& lastMessage() const noexcept { return m_lastMessage; }

    static const QString savedPrefix; // "Kopia zapisana: "

Q_SIGNALS:
    // `failed` asks for the theme's error colour.
    void message(const QString& text, bool failed);

private:
    void render();
    QCoro::Task<void> exportBackup();
    QCoro::Task<void> restoreBackup();
    void show(const QString& text, bool failed);

    AppStore& m_store;
    engine::FileDialogs* m_fileDialogs;
    QPushButton* m_export = nullptr;
    QPushButton* m_restore = nullptr;
    bool m_restoring = false;
    QString m_lastMessage;
};

} // namespace tinctoria
