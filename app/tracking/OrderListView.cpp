/*
 * Turns an order list view into JSON and back. Reading starts from the default view and overwrites
 * just the parts it finds, so an absent part keeps its default.
 */
#include "tracking/OrderListView.h"

namespace tinctoria {

Json OrderListView::toJson() const
{
    Json out = Json::object();
    out["sort"] = json::value(name(sort));
    out["filter"] = filter.toJson();
    Json list = Json::array();
    for (const SavedOrderFilter& entry : saved)
        list.push_back(entry.toJson());
    out["saved"] = std::move(list);
    return out;
}

OrderListView OrderListView::fromJson(const Json& map)
{
    OrderListView out;
    if (!map.is_object())
        return out;
    if (const auto it = map.find("sort"); it != map.end())
        out.sort = orderListSortFromJson(*it);
    if (const auto it = map.find("filter"); it != map.end())
        out.filter = OrderListFilter::fromJson(*it);
    if (const auto it = map.find("saved"); it != map.end() && it->is_array()) {
        for (const Json& element : *it) {
            // The limit counts the entries kept, not those looked at: with three blank names at
            // the front of 55 entries, entries 4 to 53 are kept.
            if (out.saved.size() >= maxSavedFilters)
                break;
            if (!element.is_object())
                continue;
            SavedOrderFilter entry = SavedOrderFilter::fromJson(element);
            if (!entry.name.trimmed().isEmpty())
                out.saved.append(std::move(entry));
        }
    }
    return out;
}

} // namespace tinctoria
