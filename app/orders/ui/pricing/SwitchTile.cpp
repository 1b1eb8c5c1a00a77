/*
 * Wraps a check box in a card and forwards its toggled signal as switched. A click, or a
 * setChecked on the box from toggle(), that changes the state is reported; setOn is the silent way
 * for an owner to show its own state.
 */
#include "orders/ui/pricing/SwitchTile.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

SwitchTile::SwitchTile(const QString& name, const QString& iconName, const QString& title, const QString& subtitle,
                       bool on, QWidget* parent)
    : QFrame(parent)
    , m_subtitle(new QLabel(subtitle, this))
    , m_switch(new QCheckBox(this))
{
    setObjectName(name);
    setProperty("card", true);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setProperty("textRole", QStringLiteral("headline"));
    titleLabel->setWordWrap(true);
    m_subtitle->setProperty("textRole", QStringLiteral("secondary"));
    m_subtitle->setWordWrap(true);
    // The box gets a name derived from the tile's, for example "vat" gives "vat-switch", so the
    // two can be looked up separately.
    m_switch->setObjectName(name + QStringLiteral("-switch"));
    m_switch->setChecked(on);
    // The box has no text of its own, so without this a screen reader would have no title to
    // announce.
    m_switch->setAccessibleName(title);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(m_subtitle);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    if (!iconName.isEmpty()) {
        auto* icon = new QLabel(this);
        icon->setPixmap(iconPixmap(iconName, colors::primary, 22, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignTop);
        layout->addWidget(icon);
    }
    layout->addLayout(texts, 1);
    layout->addWidget(m_switch);
    // Connected after the initial setChecked, so a tile created as on does not emit switched.
    connect(m_switch, &QCheckBox::toggled, this, &SwitchTile::switched);
}

bool SwitchTile::isOn() const { return m_switch->isChecked(); }

void SwitchTile::setOn(bool on)
{
    // The blocker silences the box for this scope only; without it an owner calling setOn from its
    // switched handler could be called again.
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(on);
}

void SwitchTile::setSubtitle(const QString& subtitle) { m_subtitle->setText(subtitle); }

} // namespace tinctoria
