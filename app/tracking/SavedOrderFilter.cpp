/*
 * Writes a named filter to JSON and reads it back, leaving a field at its default when its entry
 * is missing or, for the name and sort, unusable.
 */
#include "tracking/SavedOrderFilter.h"

namespace tinctoria {

OrderListSort orderListSortFromJson(const Json& value)
{
    // Checked first, as get<std::string>() throws on other types.
    if (!value.is_string())
        return OrderListSort::newest;
    return fromName<OrderListSort>(json::qstr(value.get<std::string>()), OrderListSort::newest);
}

Json SavedOrderFilter::toJson() const
{
    Json out = Json::object();
    out["name"] = json::value(name);
    out["filter"] = filter.toJson();
    // Qualified because the member called name hides the free function here.
    out["sort"] = json::value(tinctoria::name(sort));
    return out;
}

SavedOrderFilter SavedOrderFilter::fromJson(const Json& map)
{
    SavedOrderFilter out;
    if (!map.is_object())
        return out;
    if (const auto it = map.find("name"); it != map.end() && it->is_string())
        out.name = json::qstr(it->get<std::string>());
    if (const auto it = map.find("filter"); it != map.end())
        out.filter = OrderListFilter::fromJson(*it);
    if (const auto it = map.find("sort"); it != map.end())
        out.sort = orderListSortFromJson(*it);
    return out;
}

} // namespace tinctoria
