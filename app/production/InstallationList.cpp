/*
 * Narrows a list of installation appointments to what is shown and counts them for the summary
 * line. buildInstallationList prepares the filter once, then in a single pass updates the counts
 * and tests each appointment against the status key, the today switch and the search. Orders
 * arrive as borrowed pointers in the lookup from ordersById, so the list behind it must outlive
 * the lookup and stay unmodified. passesInstallationFilter applies the same test to one
 * appointment, but prepares the filter anew on each call.
 */
#include "production/InstallationList.h"

#include <QDateTime>

namespace tinctoria {

namespace {

bool passesKey(InstallationStatus status, const QString& key)
{
    if (key == QLatin1String("all"))
        return true;
    if (key == QLatin1String("active"))
        return !isClosed(status);
    // A key that is neither a group above nor the name of a status matches nothing, so the list
    // comes out empty.
    return name(status) == key;
}

// Local midnight of the day `days` after the local calendar day of `now`.
Instant localMidnight(const Instant& now, int days)
{
    // Shifts the calendar day instead of adding 24 hours, so the bound stays on local midnight
    // when the clocks change.
    const QDate day = now.toLocal().toDateTime().date().addDays(days);
    return *Instant::fromLocalFields(day.year(), day.month(), day.day());
}

// `order` may be null; then only the appointment's own texts count. In the joined text a search
// may span two neighbours: crew "Ekipa 2" followed by order number "15/25" is found by "2 15".
bool matchesSearch(const InstallationAppointment& appointment, const Order* order, const QString& needle)
{
    // The texts are searched as one, joined by spaces; a search without a space cannot run across a join, so it
    // looks at each text on its own and the joined text is made only for a search with a space in it.
    if (!needle.contains(QLatin1Char(' '))) {
        for (const QString* text :
             {&appointment.customerName, &appointment.address, &appointment.phone, &appointment.crew}) {
            if (text->contains(needle, Qt::CaseInsensitive))
                return true;
        }
        return order
               && (order->number.contains(needle, Qt::CaseInsensitive)
                   || order->itemName.contains(needle, Qt::CaseInsensitive));
    }
    const QString haystack = appointment.customerName + QLatin1Char(' ') + appointment.address + QLatin1Char(' ')
                             + appointment.phone + QLatin1Char(' ') + appointment.crew + QLatin1Char(' ')
                             + (order ? order->number : QString()) + QLatin1Char(' ')
                             + (order ? order->itemName : QString());
    return haystack.contains(needle, Qt::CaseInsensitive);
}

// The filter with its texts and day bounds worked out once, so each appointment costs only comparisons.
class PreparedFilter {
public:
    PreparedFilter(const InstallationListFilter& filter, const Instant& now)
        : m_key(filter.key)
        , m_needle(filter.search.trimmed().toLower())
        , m_todayOnly(filter.todayOnly)
        , m_todayStart(localMidnight(now, 0))
        , m_tomorrowStart(localMidnight(now, 1))
    {
    }

    bool passes(const InstallationAppointment& appointment, const Order* order) const
    {
        if (!passesKey(appointment.status, m_key))
            return false;
        // The day is half-open: 22:00 yesterday to 01:00 today passes, while an appointment ending
        // exactly at today's midnight or starting at tomorrow's does not.
        if (m_todayOnly && !(appointment.start < m_tomorrowStart && appointment.end > m_todayStart))
            return false;
        return m_needle.isEmpty() || matchesSearch(appointment, order, m_needle);
    }

private:
    QString m_key;
    QString m_needle;
    bool m_todayOnly;
    Instant m_todayStart;
    Instant m_tomorrowStart;
};

} // namespace

QHash<QString, const Order*> ordersById(const QList<Order>& orders)
{
    QHash<QString, const Order*> byId;
    byId.reserve(orders.size());
    // Stores addresses of the list's own elements, not copies; if an id occurs twice, the later
    // order wins.
    for (const Order& order : orders)
        byId.insert(order.id, &order);
    return byId;
}

bool passesInstallationFilter(const InstallationAppointment& appointment, const Order* order,
                              const InstallationListFilter& filter, const Instant& now)
{
    return PreparedFilter(filter, now).passes(appointment, order);
}

InstallationListView buildInstallationList(const QList<InstallationAppointment>& visible,
                                           const QHash<QString, const Order*>& orders,
                                           const InstallationListFilter& filter, const Instant& now)
{
    InstallationListView view;
    view.visible = int(visible.size());
    const PreparedFilter prepared(filter, now);
    for (const InstallationAppointment& appointment : visible) {
        // Counted before the filter is asked, so the summary does not change while the user
        // searches.
        if (!isClosed(appointment.status))
            ++view.open;
        if (appointment.isOverdue(now))
            ++view.overdue;
        // An order id missing from the lookup yields a null pointer, which the search accepts.
        if (prepared.passes(appointment, orders.value(appointment.orderId)))
            view.shown.append(appointment);
    }
    return view;
}

QString installationSummaryText(const InstallationListView& view)
{
    return QStringLiteral("Wyniki: %1 · do wykonania: %2 · po terminie: %3")
        .arg(view.shown.size())
        .arg(view.open)
        .arg(view.overdue);
}

QString installationEmptyText(const InstallationListView& view)
{
    // Decided by the count taken before filtering, so a store with appointments is never described
    // as having none.
    return view.visible > 0 ? QStringLiteral("Brak montaży dla tych filtrów.")
                            : QStringLiteral("Nie umówiono jeszcze montażu. Wybierz „Umów montaż” i wskaż zlecenie "
                                             "produkcji własnej.");
}

} // namespace tinctoria
