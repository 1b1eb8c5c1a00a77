// The owner's backup card and the export and restore buttons, as the account page will hold them.

#include "GalleryFixture.h"

#include "backup/ui/AutoBackupStatusCard.h"
#include "backup/ui/ManualBackupPanel.h"
#include "backup/ui/RestoreConfirmationDialog.h"

#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

class GalleryBackups : public GalleryFixture {};

TEST_F(GalleryBackups, CardAndButtons)
{
    loadWorkshop();
    render(QStringLiteral("backups"), [this] {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new AutoBackupStatusCard(*m_store, nullptr, page));
        layout->addWidget(new ManualBackupPanel(*m_store, nullptr, page));
        layout->addStretch(1);
        return page;
    });
}

TEST_F(GalleryBackups, RestoreConfirmation)
{
    render(QStringLiteral("backup-restore-confirmation"), [] { return new RestoreConfirmationDialog; });
}

} // namespace
} // namespace tinctoria::test
