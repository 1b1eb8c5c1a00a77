/*
 * Decides whether an order passes a filter. The constructor turns days into moments in
 * microseconds and brings search text and colour to lower case, so that testing an order is mostly
 * plain comparison. Both matches overloads run passesConditions first and search last; they differ
 * in whether the search text is built here from the order and the customer callbacks or handed in
 * ready. The conditions are joined by "and": the first one that fails rejects the order.
 */
#include "tracking/OrderListPredicate.h"

#include "tracking/OrderCustomerKey.h"
#include "tracking/OrderPaymentClass.h"
#include "tracking/OrderSearchText.h"

#include <string_view>

#include <utility>

namespace tinctoria {

// m_search is built from m_query, so m_query must stay declared before it in the class. A payment
// condition is ignored when prices may not be seen: the orders then stay listed whatever their
// payment.
OrderListPredicate::OrderListPredicate(const OrderListFilter& filter, bool ownProduction, bool canViewPrices,
                                       CustomerTextOf customerName, CustomerTextOf customerPhone, const LocalDays& days)
    : m_filter(filter)
    , m_ownProduction(ownProduction)
    , m_paymentApplies(canViewPrices && filter.payment != OrderPaymentFilter::all)
    , m_invertedRange(filter.hasInvertedRange())
    , m_customerName(std::move(customerName))
    , m_customerPhone(std::move(customerPhone))
    , m_query(filter.query.trimmed().toLower())
    , m_search(m_query)
    , m_customerKey(filter.customerKey)
    , m_todayStart(days.startOf(days.today()))
    , m_tomorrowStart(days.startOf(days.tomorrow()))
    , m_dayAfterTomorrowStart(days.startOf(days.today().addDays(2)))
    , m_weekLimitStart(days.startOf(days.weekLimit()))
{
    if (filter.color) {
        QString colour = filter.color->trimmed().toLower();
        // A blank colour sets no condition; kept as an empty text, it would match only orders with
        // an empty colour entry.
        if (!colour.isEmpty())
            m_colour = std::move(colour);
    }
    if (filter.from)
        m_rangeStart = days.startOf(*filter.from);
    // The end is the start of the following day and is compared with "<": for "to" 5 March it is
    // the start of 6 March, so the whole of 5 March is inside, however long that day is.
    if (filter.to)
        m_rangeEnd = days.startOf(filter.to->addDays(1));
}

bool OrderListPredicate::matches(const Order& order) const
{
    // Every test stands on its own, so their order changes no answer; the search text is by far the dearest one
    // and is left for the orders that passed everything else.
    return passesConditions(order) && (m_query.isEmpty() || matchesSearch(order));
}

bool OrderListPredicate::matches(const Order& order, QStringView lowerSearchText) const
{
    if (!passesConditions(order))
        return false;
    if (m_query.isEmpty())
        return true;
    // Plain search by code unit, with no case folding, which is why the text must come in lower
    // case. This overload uses neither the customer callbacks nor the shared buffer.
    const std::u16string_view text(lowerSearchText.utf16(), std::size_t(lowerSearchText.size()));
    return text.find(std::u16string_view(QStringView(m_query).utf16(), std::size_t(m_query.size())))
           != std::u16string_view::npos;
}

bool OrderListPredicate::passesConditions(const Order& order) const
{
    if (order.isInternal != m_ownProduction || m_invertedRange)
        return false;
    if (m_filter.status && order.status != *m_filter.status)
        return false;
    if (m_customerKey && *m_customerKey != orderCustomerKey(order))
        return false;
    // Only the order's name is trimmed, and letter case counts, so the filter must hold the name
    // without outer spaces to match.
    if (m_filter.acceptedBy && *m_filter.acceptedBy != QStringView(order.acceptedByName).trimmed())
        return false;
    switch (m_filter.kind) {
    case OrderKindFilter::all:
        break;
    case OrderKindFilter::general:
        if (order.isWheelRenovation)
            return false;
        break;
    case OrderKindFilter::wheels:
        if (!order.isWheelRenovation)
            return false;
        break;
    }
    if (m_paymentApplies && orderPaymentClass(order) != m_filter.payment)
        return false;
    if (m_colour && !matchesColour(order))
        return false;
    return matchesDateChip(order) && matchesRange(order);
}

bool OrderListPredicate::matchesColour(const Order& order) const
{
    // Whole entries are compared, not parts: for "RAL 7016, RAL 9005" a wanted "ral 9005" matches
    // the second entry, while "ral 90" matches none. The order's own colours are split at commas;
    // an item's colour is taken as one entry.
    const auto isWanted = [this](QStringView token) { return token.trimmed().toString().toLower() == *m_colour; };
    for (const QStringView token : QStringView(order.ralColor).split(QLatin1Char(','))) {
        if (isWanted(token))
            return true;
    }
    for (const OrderItem& item : order.items) {
        if (isWanted(item.ralColor))
            return true;
    }
    return false;
}

bool OrderListPredicate::matchesSearch(const Order& order) const
{
    // Reusing the buffer saves an allocation per order, but it makes this const method write to
    // the object: one predicate must not run it on two threads at once.
    m_searchText.clear();
    // Calling an empty std::function throws, so a missing callback counts as an empty text.
    appendOrderSearchText(m_searchText, order, m_customerName ? m_customerName(order) : QString(),
                          m_customerPhone ? m_customerPhone(order) : QString());
    return m_search.foundIn(QStringView(m_searchText.data(), qsizetype(m_searchText.size())));
}

bool OrderListPredicate::matchesDateChip(const Order& order) const
{
    const std::optional<qint64> due =
        order.dueAt ? std::optional<qint64>(order.dueAt->microsSinceEpoch()) : std::nullopt;
    switch (m_filter.date) {
    case OrderDateFilter::all:
        return true;
    case OrderDateFilter::today:
        // Each span includes its start and excludes its end, so a deadline exactly at tomorrow's
        // first moment belongs to "tomorrow" and not to "today".
        return due && *due >= m_todayStart && *due < m_tomorrowStart;
    case OrderDateFilter::tomorrow:
        return due && *due >= m_tomorrowStart && *due < m_dayAfterTomorrowStart;
    case OrderDateFilter::week:
        return due && *due >= m_todayStart && *due < m_weekLimitStart;
    case OrderDateFilter::overdue:
        // The limit is the start of today: an order due earlier today is not overdue yet, and a
        // collected one never is.
        return due && *due < m_todayStart && order.status != OrderStatus::collected;
    case OrderDateFilter::withoutDeadline:
        return !due;
    }
    return false;
}

bool OrderListPredicate::matchesRange(const Order& order) const
{
    if (!m_rangeStart && !m_rangeEnd)
        return true;
    const Instant* moment = nullptr;
    switch (m_filter.rangeField) {
    case OrderRangeDateField::received:
        moment = &order.receivedAt;
        break;
    case OrderRangeDateField::deadline:
        moment = order.dueAt ? &*order.dueAt : nullptr;
        break;
    }
    // With a bound set on the deadline, an order without one is left out; with no bounds it has
    // already passed above.
    if (!moment)
        return false;
    const qint64 at = moment->microsSinceEpoch();
    return (!m_rangeStart || at >= *m_rangeStart) && (!m_rangeEnd || at < *m_rangeEnd);
}

bool orderMatchesListFilter(const Order& order, const OrderListFilter& filter, bool ownProduction, bool canViewPrices,
                            const CustomerTextOf& customerName, const CustomerTextOf& customerPhone, const Instant& now)
{
    // The predicate needs days to outlive it, so it is a named local and the predicate a temporary
    // that ends with the return statement.
    const LocalDays days(now);
    return OrderListPredicate(filter, ownProduction, canViewPrices, customerName, customerPhone, days).matches(order);
}

} // namespace tinctoria
