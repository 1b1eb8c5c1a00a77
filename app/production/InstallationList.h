#pragma once

#include "base/Instant.h"
#include "records/InstallationAppointment.h"
#include "records/Order.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tinctoria {

// What the installation list is narrowed by: the search text, the filter key ("active" for open appointments, "all",
// or the name of one status) and the "Dzisiaj" switch.
struct InstallationListFilter {
    QString search;
    QString key = QStringLiteral("active");
    bool todayOnly = false;
};

// The list as it is shown: the appointments that pass, and the counts of the summary, which ignore the search and the
// filters.
struct InstallationListView {
    QList<InstallationAppointment> shown;
    int visible = 0;
    int open = 0;
    int overdue = 0;
};

// The orders by id, for the cards and the search; built once per list.
QHash<QString, const Order*> ordersById(const QList<Order>& orders);

// Whether the appointment passes the status filter, the today switch (it overlaps the local calendar day of `now`)
// and the search (customer, address, phone, crew, the order's number and item name).
bool passesInstallationFilter(const InstallationAppointment& appointment, const Order* order,
                              const InstallationListFilter& filter, const Instant& now);

// `visible` as the store lists it (earliest start first); the order of the store is kept.
InstallationListView buildInstallationList(const QList<InstallationAppointment>& visible,
                                           const QHash<QString, const Order*>& orders,
                                           const InstallationListFilter& filter, const Instant& now);

// "Wyniki: N · do wykonania: O · po terminie: D".
QString installationSummaryText(const InstallationListView& view);
// The empty list's text: no appointment passes the filters, or there is none at all.
QString installationEmptyText(const InstallationListView& view);

} // namespace tinctoria
