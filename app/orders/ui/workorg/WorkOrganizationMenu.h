#pragma once
// The order list's "Organizacja pracy" menu: the release review, the bulk actions over the orders the list shows and
// the release rules, each offered to whom it is for.

#include "orders/ui/workorg/WorkOrganizationServices.h"
#include "records/Order.h"
#include "tracking/WorkOrganizationEntries.h"

#include <QList>
#include <QMenu>

namespace tinctoria {

class AppStore;

class WorkOrganizationMenu : public QMenu {
    Q_OBJECT
public:
    // `page` is the order page the chosen entry opens over; `shown` the orders its list shows now, in list order.
    WorkOrganizationMenu(AppStore& store, QList<Order> shown, WorkOrganizationServices services, QWidget* page);

    // Runs the entry as choosing it in the menu does.
    void open(WorkOrganizationEntry entry);

private:
    AppStore& m_store;
    QList<QString> m_shownIds;
    WorkOrganizationServices m_services;
    QPointer<QWidget> m_page;
};

// Pops the menu up under `anchor`; it deletes itself when it closes.
void showWorkOrganizationMenu(QWidget* page, QWidget* anchor, AppStore& store, const QList<Order>& shown,
                              WorkOrganizationServices services);

} // namespace tinctoria
