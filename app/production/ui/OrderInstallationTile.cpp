/*
 * Keeps one button in step with an order's installation and opens the editor from it. The order is
 * copied at construction, while the appointment and the member's rights are read from the stores
 * in render(), which runs again whenever either store changes.
 */
#include "production/ui/OrderInstallationTile.h"

#include "base/StartDetached.h"
#include "production/InstallationEditorForm.h"
#include "production/ui/InstallationEditorScreen.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "store/AppStore.h"
#include "store/InstallationStore.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tinctoria {

OrderInstallationTile::OrderInstallationTile(AppStore& store, const Order& order, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_order(order)
    , m_button(new QPushButton(this))
{
    setObjectName(QStringLiteral("order-installation-tile"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button->setObjectName(QStringLiteral("order-action-installation"));
    m_button->setIcon(appIcon(QStringLiteral("hand-tool"), colors::primary));
    row->addWidget(m_button);
    // The editor gets the whole window as its page, so a save's notice shows there and not inside
    // the small tile.
    connect(m_button, &QPushButton::clicked, this,
            [this] { startDetached(openInstallationEditor(window(), m_store, m_order), this); });
    connect(&store, &AppStore::changed, this, &OrderInstallationTile::render);
    connect(&store.installationsWorkspace(), &InstallationStore::changed, this, &OrderInstallationTile::render);
    render();
}

// The order's part of the condition is fixed by the copy, but access can change, so a hidden tile
// can reappear at a later store change.
void OrderInstallationTile::render()
{
    const bool shown = m_order.isInternal && m_store.canAccessInternalProduction();
    setVisible(shown);
    if (!shown)
        return;
    m_button->setText(installationTileText(m_store.installationsWorkspace().appointmentForOrder(m_order.id)));
    m_button->setEnabled(m_store.canEditInternalProduction());
}

} // namespace tinctoria
