/*
 * Lets the owner create and revoke progress links for customers' orders. render() lists the orders
 * that aren't internal and gives each card two buttons, whose handlers pass createOrderLink() or
 * revokeOrderLinks() to the context's run. Both coroutines work through the production store and
 * carry only the order's id, so they don't depend on the card or on the list it was built from.
 * They check the page again after waiting, before they show anything on it.
 */
#include "production/ui/centre/ProductionPortalArea.h"

#include "base/Errors.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/CentreCardList.h"
#include "production/ui/centre/ProductionCopyDialog.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tinctoria {

ProductionPortalArea::ProductionPortalArea(CentreContext context, QWidget* parent)
    : CentreArea(std::move(context), QStringLiteral("production-portal"), parent)
{
    m_column->addWidget(centreSectionHeader(
        QStringLiteral("Udostępnij klientowi postęp jego zlecenia"),
        QStringLiteral("Link pokazuje wyłącznie nazwę lakierni, numer, element, RAL, liczbę sztuk i statusy. Nie "
                       "ujawnia cen, kontaktów ani notatek."),
        this));
    m_ownersOnly = centreNoticeBox(QStringLiteral("Linki udostępnia i unieważnia właściciel."), this,
                                   QStringLiteral("portal-owners-only"));
    m_column->addWidget(m_ownersOnly);
    m_list = new CentreCardList(m_context.scroll, this);
    m_column->addWidget(m_list);
    m_none =
        centreNoticeBox(QStringLiteral("Brak zleceń klientów do udostępnienia."), this, QStringLiteral("portal-none"));
    m_column->addWidget(m_none);
    start();
}

// Anyone but the owner gets zero cards and the notice about owners. The notice about missing
// orders depends on the orders alone, so both notices can show at once.
void ProductionPortalArea::render()
{
    const bool owner = m_context.store.isOwner();
    QList<Order> orders;
    for (const Order& order : m_context.store.data().orders) {
        if (!order.isInternal)
            orders.append(order);
    }
    m_ownersOnly->setVisible(!owner);
    m_none->setVisible(orders.isEmpty());
    m_list->setCards(owner ? int(orders.size()) : 0, [this, orders](int i) -> QWidget* {
        const Order& order = orders[i];
        QPushButton* link = centreButton(QStringLiteral("Utwórz link i QR"), QStringLiteral("production/link"),
                                         QStringLiteral("portal-link"), nullptr, true);
        // Only the id is kept, not the whole order, and the inner lambda copies it again so that
        // the task doesn't rely on this closure.
        connect(link, &QPushButton::clicked, link, [context = m_context, id = order.id] {
            context.run([context, id] { return createOrderLink(context, id); });
        });
        QPushButton* revoke = centreButton(QStringLiteral("Unieważnij linki"), QStringLiteral("close"),
                                           QStringLiteral("portal-revoke"), nullptr);
        connect(revoke, &QPushButton::clicked, revoke, [context = m_context, id = order.id] {
            context.run([context, id] { return revokeOrderLinks(context, id); });
        });
        return centreRecordCard(order.number + QStringLiteral(" • ") + order.itemName, order.ralColor, {link, revoke},
                                nullptr, QStringLiteral("portal-order-") + order.id);
    });
}

// Synchronises first, since a change still waiting on this device isn't yet held by the backend. A
// single pending change anywhere in the production store is enough to refuse the link, even if it
// concerns another order.
QCoro::Task<void> createOrderLink(CentreContext context, QString orderId)
{
    QPointer<QWidget> page(context.page);
    ProductionStore& production = context.store.productionWorkspace();
    QCoro::Task<void> syncing = production.sync();
    co_await std::move(syncing);
    if (production.pendingCount() > 0)
        throw StateError(QStringLiteral("Najpierw zsynchronizuj zmiany."));
    QCoro::Task<QString> making = production.createOrderShareLink(orderId);
    const QString link = co_await std::move(making);
    // Without the page there is no parent for the dialog, so the task ends without showing the
    // link.
    if (!page)
        co_return;
    QCoro::Task<void> showing = showCopyDialog(page, context.services, QStringLiteral("Link ważny 7 dni"), link, true);
    co_await std::move(showing);
}

// Needs no synchronisation beforehand, unlike createOrderLink(). If the store call throws, the
// exception leaves this coroutine before the message, so the user is told of success only after
// the call has completed.
QCoro::Task<void> revokeOrderLinks(CentreContext context, QString orderId)
{
    QPointer<QWidget> page(context.page);
    QCoro::Task<void> revoking = context.store.productionWorkspace().revokeOrderShareLinks(orderId);
    co_await std::move(revoking);
    if (page)
        showSnackBar(page, QStringLiteral("Linki tego zlecenia zostały unieważnione."));
}

} // namespace tinctoria
