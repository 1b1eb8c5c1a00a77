#pragma once

#include "base/Json.h"
#include "records/NamedEnums.h"
#include "tracking/OrderListFilter.h"
#include "tracking/SavedOrderFilter.h"

#include <QList>

namespace tinctoria {

// What one order list page remembers for its user: the sort, the conditions and the user's named filters.
struct OrderListView {
    // More are never read back, and "Zapisz filtr" refuses to add one beyond it.
    static constexpr int maxSavedFilters = 50;

    OrderListSort sort = OrderListSort::newest;
    OrderListFilter filter;
    QList<SavedOrderFilter> saved;

    bool operator==(const OrderListView&) const = default;

    // {sort, filter, saved}
    Json toJson() const;
    // Never fails. Saved entries that are no map or whose name is blank are skipped; the first 50 others are kept.
    static OrderListView fromJson(const Json& map);
};

} // namespace tinctoria
