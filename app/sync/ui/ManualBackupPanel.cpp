/*
 * Gives the owner one button that exports the data to a JSON file and one that restores a chosen
 * file. Each click starts a detached coroutine, and its outcome or escaped failure reaches show(),
 * which keeps the text and emits it. render() derives visibility and the restore button's state
 * from the store and m_restoring, so it runs after a store change and whenever that flag changes.
 */
#include "sync/ui/ManualBackupPanel.h"

#include "base/ActionErrorMessage.h"
#include "base/Clock.h"
#include "base/StartDetached.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"
#include "sync/ManualBackup.h"
#include "sync/WorkerTask.h"
#include "sync/ui/BackupRestoreFlow.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <exception>

namespace tinctoria {

namespace {
constexpr int buttonSpacing = 8;
} // namespace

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
    // On a narrow page the two buttons go on two lines rather than being squeezed until their texts are cut.
    auto* layout = new WrapLayout(buttonSpacing, buttonSpacing, this);
    layout->addWidget(m_export);
    layout->addWidget(m_restore);

    connect(m_export, &QPushButton::clicked, this, [this] {
        startDetached(exportBackup(), this,
                      [this](std::exception_ptr failure) { show(actionErrorMessage(failure), true); });
    });
    connect(m_restore, &QPushButton::clicked, this, [this] {
        startDetached(restoreBackup(), this, [this](std::exception_ptr failure) {
            // An exception leaves restoreBackup() before its own reset of the flag; without this
            // one the restore button would stay disabled.
            m_restoring = false;
            render();
            show(actionErrorMessage(failure), true);
        });
    });
    connect(&m_store, &AppStore::changed, this, &ManualBackupPanel::render);
    render();
}

QSize ManualBackupPanel::sizeHint() const
{
    // Both buttons on one line; the row the panel sits in asks for the wrapped height when the line is shorter.
    QSize size(0, 0);
    for (const QPushButton* button : {m_export, m_restore}) {
        if (button->isHidden())
            continue;
        const QSize hint = button->sizeHint();
        // The gap counts only between two shown buttons: widths 150 and 120 give 150 + 8 + 120 =
        // 278, a single one just its own width.
        size.setWidth(size.width() + (size.width() > 0 ? buttonSpacing : 0) + hint.width());
        size.setHeight(std::max(size.height(), hint.height()));
    }
    return size;
}

void ManualBackupPanel::render()
{
    setVisible(m_store.isOwner());
    m_restore->setEnabled(m_fileDialogs && !m_store.actionBusy() && !m_restoring);
}

void ManualBackupPanel::show(const QString& text, bool failed)
{
    m_lastMessage = text;
    Q_EMIT message(text, failed);
}

QCoro::Task<void> ManualBackupPanel::exportBackup()
{
    // The panel can be destroyed while the write is awaited; the pointer then turns null and the
    // coroutine ends without touching members.
    QPointer<ManualBackupPanel> self(this);
    QFuture<QString> saving =
        runOnWorker([contents = m_store.backupContents(), company = m_store.data().companyId, now = Clock::nowUtc()]() {
            return saveManualBackup(contents, company, now);
        });
    QString path;
    std::exception_ptr failure;
    try {
        path = co_await saving;
    } catch (...) {
        // Only kept for now: show() may run only after the check that the panel still exists.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        show(QStringLiteral("Nie udało się zapisać kopii: ") + actionErrorMessage(failure), true);
    else
        show(savedPrefix + path, false);
}

QCoro::Task<void> ManualBackupPanel::restoreBackup()
{
    // The null test protects the dereference below; the flag, set before the first wait, turns
    // away a second restore.
    if (!m_fileDialogs || m_restoring)
        co_return;
    QPointer<ManualBackupPanel> self(this);
    m_restoring = true;
    render();
    QCoro::Task<std::optional<RestoreOutcome>> restoring = restoreBackupFromFile(this, m_store, *m_fileDialogs);
    const std::optional<RestoreOutcome> outcome = co_await std::move(restoring);
    if (!self)
        co_return;
    m_restoring = false;
    render();
    if (outcome)
        show(outcome->message, outcome->failed);
}

} // namespace tinctoria
