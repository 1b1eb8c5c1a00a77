/*
 * Keeps two copies of the list's filter: m_given stays as it came in, while m_filter takes each
 * edit through copyWith. The constructor also builds the sorted choice lists once, adding the
 * values the given filter already names, so later edits do not change what is offered. The date
 * helpers read m_filter through bound, so they follow the latest edit.
 */
#include "tracking/OrderFilterSheetState.h"

#include <QSet>

#include <algorithm>

namespace tinctoria {

OrderFilterSheetState::OrderFilterSheetState(const OrderListFilter& given, const QMap<QString, QString>& customers,
                                             const QStringList& acceptedByNames, bool paymentShown)
    : m_given(given)
    , m_filter(given)
    , m_paymentShown(paymentShown)
{
    QMap<QString, QString> offered = customers;
    if (given.customerKey && !offered.contains(*given.customerKey))
        offered.insert(*given.customerKey, QStringLiteral("Zapisany klient (brak na liście)"));
    // The map is walked in ascending key order, and the stable sort below keeps that order for
    // customers whose labels are equal in lower case.
    for (auto it = offered.cbegin(); it != offered.cend(); ++it)
        m_customers.append({it.key(), it.value()});
    // Code unit by code unit after lower-casing: "Żaneta" comes after "zenon", as the list has always shown it.
    std::stable_sort(m_customers.begin(), m_customers.end(), [](const CustomerChoice& a, const CustomerChoice& b) {
        return a.label.toLower() < b.label.toLower();
    });

    // The set drops repeated names, and the filter's own name is not listed twice. It has no order
    // of its own, hence the sort afterwards.
    QSet<QString> names(acceptedByNames.cbegin(), acceptedByNames.cend());
    if (given.acceptedBy)
        names.insert(*given.acceptedBy);
    m_acceptedBy = QStringList(names.cbegin(), names.cend());
    std::sort(m_acceptedBy.begin(), m_acceptedBy.end());
}

void OrderFilterSheetState::setCustomerKey(const std::optional<QString>& key)
{
    // An unset member in the changes means "keep", so passing an empty key on would leave the old
    // customer in place; removing it takes the clear flag. The other optional setters work the
    // same way.
    m_filter = key ? m_filter.copyWith({.customerKey = *key}) : m_filter.copyWith({.clearCustomerKey = true});
}

void OrderFilterSheetState::setKind(OrderKindFilter kind) { m_filter = m_filter.copyWith({.kind = kind}); }

void OrderFilterSheetState::setPayment(OrderPaymentFilter payment)
{
    m_filter = m_filter.copyWith({.payment = payment});
}

void OrderFilterSheetState::setAcceptedBy(const std::optional<QString>& name)
{
    m_filter = name ? m_filter.copyWith({.acceptedBy = *name}) : m_filter.copyWith({.clearAcceptedBy = true});
}

void OrderFilterSheetState::setRangeField(OrderRangeDateField field)
{
    m_filter = m_filter.copyWith({.rangeField = field});
}

void OrderFilterSheetState::setBound(RangeBound bound, const std::optional<QDate>& day)
{
    switch (bound) {
    case RangeBound::from:
        m_filter = day ? m_filter.copyWith({.from = *day}) : m_filter.copyWith({.clearFrom = true});
        break;
    case RangeBound::to:
        m_filter = day ? m_filter.copyWith({.to = *day}) : m_filter.copyWith({.clearTo = true});
        break;
    }
}

const std::optional<QDate>& OrderFilterSheetState::bound(RangeBound bound) const
{
    switch (bound) {
    // Falls through to the return after the switch. Both results are references into m_filter, so
    // a later edit changes what a kept reference shows.
    case RangeBound::from:
        break;
    case RangeBound::to:
        return m_filter.to;
    }
    return m_filter.from;
}

void OrderFilterSheetState::clearOwnConditions()
{
    // Starts from a default filter and copies back only what the sheet does not edit. A new field
    // that the sheet passes through must be copied here too, or clearing would lose it.
    OrderListFilter cleared;
    cleared.query = m_given.query;
    cleared.date = m_given.date;
    cleared.status = m_given.status;
    cleared.color = m_given.color;
    m_filter = cleared;
}

QDate OrderFilterSheetState::pickerInitialDay(RangeBound which, QDate today) const
{
    // With only "to" set to 10 March, the picker for "from" opens on 10 March, near the range
    // being built, and not on today.
    const RangeBound other = which == RangeBound::from ? RangeBound::to : RangeBound::from;
    if (const std::optional<QDate>& own = bound(which))
        return *own;
    if (const std::optional<QDate>& second = bound(other))
        return *second;
    return today;
}

QString OrderFilterSheetState::boundLabel(RangeBound which) const
{
    const QString name = which == RangeBound::from ? QStringLiteral("Od") : QStringLiteral("Do");
    const std::optional<QDate>& day = bound(which);
    return name + QStringLiteral(": ")
           + (day ? day->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("dowolna data"));
}

} // namespace tinctoria
