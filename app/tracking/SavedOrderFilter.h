#pragma once

#include "base/Json.h"
#include "records/NamedEnums.h"
#include "tracking/OrderListFilter.h"

#include <QString>

namespace tinctoria {

// A filter the user named with "Zapisz filtr": its conditions and the sort chosen at the time.
struct SavedOrderFilter {
    QString name;
    OrderListFilter filter;
    OrderListSort sort = OrderListSort::newest;

    bool operator==(const SavedOrderFilter&) const = default;

    // {name, filter, sort}
    Json toJson() const;
    // Never fails: a name that is no text reads as "", a filter that is no map as the default filter.
    static SavedOrderFilter fromJson(const Json& map);
};

// The sort whose name the value holds; any other value gives newest.
OrderListSort orderListSortFromJson(const Json& value);

} // namespace tinctoria
