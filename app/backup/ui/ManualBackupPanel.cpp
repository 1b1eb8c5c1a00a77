/*
 * Offers two buttons, one that saves a backup and one that restores it, and reports results
 * through the message() signal. Each click starts a coroutine with startDetached, whose handler
 * shows exceptions that escape the coroutine. render() derives visibility and the restore button's
 * state from the store and m_restoring, and runs on each store change and whenever the flag
 * changes. Both coroutines guard against the panel being destroyed while they wait.
 */
#include "backup/ui/ManualBackupPanel.h"

#include "backup/ui/BackupRestoreFlow.h"
#include "base/ActionErrorMessage.h"
#include "base/Clock.h"
#include "base/StartDetached.h"
#include "store/AppStore.h"
#include "sync/ManualBackup.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <exception>

namespace tinctoria {

const QString ManualBackupPanel::savedPrefix = QStringLiteral("Kopia zapisana: ");

ManualBackupPanel::ManualBackupPanel(AppStore& store, engine::FileDialogs* fileDialogs, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_fileDialogs(fileDialogs)
{
    setObjectName(QStringLiteral("manualBackupPanel"));
    m_export = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                               QStringLiteral("Eksport danych JSON"), this);
    m_export->setObjectName(QStringLiteral("exportBackupButton"));
    m_restore =
        new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Przywróć kopię"), this);
    m_restore->setObjectName(QStringLiteral("restoreBackupButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_export);
    layout->addWidget(m_restore);
    layout->addStretch(1);

    connect(m_export, &QPushButton::clicked, this, [this] {
        // exportBackup() already reports failures of the worker itself. This handler covers what
        // is thrown outside its try block, such as while the contents are gathered.
        startDetached(exportBackup(), this,
                      [this](std::exception_ptr failure) { show(actionErrorMessage(failure), true); });
    });
    // An exception leaves restoreBackup() before it reaches its own reset, so the handler clears
    // the flag. Otherwise the button would stay disabled for the life of the panel.
    connect(m_restore, &QPushButton::clicked, this, [this] {
        startDetached(restoreBackup(), this, [this](std::exception_ptr failure) {
            m_restoring = false;
            render();
            show(actionErrorMessage(failure), true);
        });
    });
    connect(&m_store, &AppStore::changed, this, &ManualBackupPanel::render);
    render();
}

void ManualBackupPanel::render()
{
    setVisible(m_store.isOwner());
    // Three conditions must hold: file dialogs exist, no store action is running, and this panel
    // has no restore under way.
    m_restore->setEnabled(m_fileDialogs && !m_store.actionBusy() && !m_restoring);
}

// The text is stored before the signal goes out, so a slot that reads lastMessage() already sees
// the new one.
void ManualBackupPanel::show(const QString& text, bool failed)
{
    m_lastMessage = text;
    Q_EMIT message(text, failed);
}

QCoro::Task<void> ManualBackupPanel::exportBackup()
{
    QPointer<ManualBackupPanel> self(this);
    // Contents, company and time are taken here, before the worker starts, so the file shows the
    // moment of the click even if the store changes during the write.
    QFuture<QString> saving =
        runOnWorker([contents = m_store.backupContents(), company = m_store.data().companyId, now = Clock::nowUtc()]() {
            return saveManualBackup(contents, company, now);
        });
    QString path;
    std::exception_ptr failure;
    try {
        path = co_await saving;
    } catch (...) {
        failure = std::current_exception();
    }
    // Members, including the signal, may be used only if the panel survived the wait.
    if (!self)
        co_return;
    if (failure)
        show(QStringLiteral("Nie udało się zapisać kopii: ") + actionErrorMessage(failure), true);
    else
        show(savedPrefix + path, false);
}

QCoro::Task<void> ManualBackupPanel::restoreBackup()
{
    // Repeats the button's conditions on the panel's side, which keeps the dereference of
    // m_fileDialogs below valid and prevents a second restore from starting beside the first.
    if (!m_fileDialogs || m_restoring)
        co_return;
    QPointer<ManualBackupPanel> self(this);
    // Set before the first wait and followed by render(), so the button is disabled while the file
    // dialog is open.
    m_restoring = true;
    render();
    // The panel passes itself as the context, so it becomes the parent of the confirmation dialog
    // and its destruction ends the flow.
    QCoro::Task<std::optional<RestoreOutcome>> restoring = restoreBackupFromFile(this, m_store, *m_fileDialogs);
    const std::optional<RestoreOutcome> outcome = co_await std::move(restoring);
    if (!self)
        co_return;
    m_restoring = false;
    render();
    // No outcome means the user backed out, which is passed over in silence.
    if (outcome)
        show(outcome->message, outcome->failed);
}

} // namespace tinctoria
