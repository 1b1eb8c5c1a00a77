#pragma once

#include "base/Clock.h"
#include "base/Instant.h"
#include "records/Order.h"
#include "tracking/LocalDays.h"
#include "tracking/LowerCaseSearch.h"
#include "tracking/OrderListFilter.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace tinctoria {

// The name or phone of an order's customer, "" when there is none.
using CustomerTextOf = std::function<QString(const Order&)>;

// Whether an order belongs on an order list under one filter. Everything that does not depend on the order (the
// search text and colour in lower case, today, tomorrow, the week limit, the range bounds) is worked out once when
// the predicate is made, since the list is filtered again at every keystroke.
class OrderListPredicate {
public:
    // `days` must outlive the predicate.
    OrderListPredicate(const OrderListFilter& filter, bool ownProduction, bool canViewPrices,
                       CustomerTextOf customerName, CustomerTextOf customerPhone, const LocalDays& days);

    bool matches(const Order& order) const;
    // The same, searching a search text prepared beforehand (OrderSearchTexts), already in lower case.
    bool matches(const Order& order, QStringView lowerSearchText) const;
    // An inverted date range: no order can pass.
    bool matchesNothing() const noexcept { return m_invertedRange; }

private:
    bool passesConditions(const Order& order) const; // all but the search text
    bool matchesColour(const Order& order) const;
    bool matchesSearch(const Order& order) const;
    bool matchesDateChip(const Order& order) const;
    bool matchesRange(const Order& order) const;

    OrderListFilter m_filter;
    bool m_ownProduction;
    bool m_paymentApplies;
    bool m_invertedRange;
    CustomerTextOf m_customerName;
    CustomerTextOf m_customerPhone;
    QString m_query; // trimmed, lower case
    LowerCaseSearch m_search;
    std::optional<QString> m_colour; // trimmed, lower case; none when unset or blank
    std::optional<QString> m_customerKey;
    qint64 m_todayStart;
    qint64 m_tomorrowStart;
    qint64 m_dayAfterTomorrowStart;
    qint64 m_weekLimitStart;
    std::optional<qint64> m_rangeStart;  // first moment of the "from" day
    std::optional<qint64> m_rangeEnd;    // first moment after the "to" day
    mutable std::u16string m_searchText; // one buffer for every order's search text
};

// One order against one filter, with today from `now`. Lists use OrderListPredicate directly.
bool orderMatchesListFilter(const Order& order, const OrderListFilter& filter, bool ownProduction, bool canViewPrices,
                            const CustomerTextOf& customerName, const CustomerTextOf& customerPhone,
                            const Instant& now = Clock::nowUtc());

} // namespace tinctoria
