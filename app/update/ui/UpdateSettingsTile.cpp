/*
 * Builds the settings row for updates as one large button with icon, title, subtitle and arrow. A
 * click forces a check and opens the dialog, which then follows that check through the checker.
 * The row itself shows no update state and needs no redraw.
 */
#include "update/ui/UpdateSettingsTile.h"

#include "base/StartDetached.h"
#include "shell/ui/AppIcons.h"
#include "update/UpdateChecker.h"
#include "update/ui/UpdateDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

UpdateSettingsTile::UpdateSettingsTile(UpdateChecker& checker, QWidget* parent)
    : QPushButton(parent)
    , m_checker(checker)
{
    setObjectName(QStringLiteral("updateSettingsTile"));
    setProperty("variant", QStringLiteral("text"));
    // The button has no text of its own, only labels laid over it, so a screen reader needs this
    // name.
    setAccessibleName(QStringLiteral("Aktualizacje aplikacji"));
    const QColor iconColour(0x51, 0x5B, 0x64);
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(QStringLiteral("update"), iconColour, 22, devicePixelRatioF()));
    auto* title = new QLabel(QStringLiteral("Aktualizacje aplikacji"), this);
    title->setStyleSheet(QStringLiteral("color: #171E26;"));
    auto* subtitle = new QLabel(QStringLiteral("Sprawdź wersję i dostępne aktualizacje"), this);
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    auto* chevron = new QLabel(this);
    chevron->setPixmap(iconPixmap(QStringLiteral("chevron-right"), iconColour, 20, devicePixelRatioF()));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    row->addWidget(chevron);
    // Mouse events pass through the labels to the button, so the whole row reacts as one.
    for (QLabel* label : {icon, title, subtitle, chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button takes its size hint from its own text and icon, not from the layout inside it.
    // The 16 covers margins of 6 and 6 and the spacing of 2, with 2 to spare: two labels 18 high
    // give 52.
    setMinimumHeight(title->sizeHint().height() + subtitle->sizeHint().height() + 16);
    connect(this, &QPushButton::clicked, this, [this] {
        // The check comes first: the task runs up to its first suspension at once, so the dialog
        // usually opens with progress already showing.
        startDetached(m_checker.check(true), &m_checker);
        startDetached(showUpdateDialog(this, m_checker), this);
    });
}

} // namespace tinctoria
