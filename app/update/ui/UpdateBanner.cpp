/*
 * Builds the strip with the new version's text and two buttons, one opening the update dialog and
 * one postponing the release. The banner holds no update state: it redraws its text from the
 * checker at each changed(). Its visibility is decided by the gate that contains it, not here. The
 * checker is held by reference and must outlive the banner.
 */
#include "update/ui/UpdateBanner.h"

#include "base/StartDetached.h"
#include "shell/ui/AppIcons.h"
#include "update/UpdateChecker.h"
#include "update/UpdateDialogContent.h"
#include "update/ui/UpdateDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tinctoria {

UpdateBanner::UpdateBanner(UpdateChecker& checker, QWidget* parent)
    : QFrame(parent)
    , m_checker(checker)
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("updateBanner"));
    // The selector names this object because QLabel is itself a QFrame; a plain QFrame rule would
    // paint the label too.
    setStyleSheet(QStringLiteral("QFrame#updateBanner { background: #DCE4FB; }"));
    m_text->setObjectName(QStringLiteral("updateBannerText"));
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* update = new QPushButton(QStringLiteral("Aktualizuj"), this);
    update->setObjectName(QStringLiteral("updateBannerOpen"));
    update->setProperty("variant", QStringLiteral("filled"));
    update->setIcon(appIcon(QStringLiteral("update"), Qt::white));
    auto* later = new QPushButton(QStringLiteral("Przypomnij później"), this);
    later->setObjectName(QStringLiteral("updateBannerLater"));
    later->setProperty("variant", QStringLiteral("text"));
    connect(update, &QPushButton::clicked, this, [this] { startDetached(showUpdateDialog(this, m_checker), this); });
    // Nothing is hidden directly. remindLater() emits changed(), and the gate then finds that the
    // banner should no longer show.
    connect(later, &QPushButton::clicked, this, [this] { m_checker.remindLater(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(12);
    layout->addWidget(m_text, 1);
    layout->addWidget(update);
    layout->addWidget(later);
    connect(&m_checker, &UpdateChecker::changed, this, &UpdateBanner::render);
    // The signal reports later changes only, so a release already held needs this first call.
    render();
}

void UpdateBanner::render()
{
    // A later check can drop the release, for instance when the entry is no longer published, and
    // the text is then emptied.
    const auto& release = m_checker.release();
    m_text->setText(release ? updateBannerText(release->version) : QString());
}

} // namespace tinctoria
