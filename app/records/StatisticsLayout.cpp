/*
 * Keeps the set of hidden statistics tiles and converts it to and from its saved JSON. Reading
 * filters the saved ids through the fixed tile list, so an id that is no longer known disappears
 * at the next save.
 */
#include "records/StatisticsLayout.h"

#include <algorithm>

namespace tinctoria {

const QStringList& StatisticsLayout::tileIds()
{
    // Built once on first use and then shared by reference. These ids are also the saved values,
    // so renaming one makes a hidden tile visible again.
    static const QStringList ids{
        QStringLiteral("orders"),    QStringLiteral("pieces"),    QStringLiteral("area"),
        QStringLiteral("revenue"),   QStringLiteral("costs"),     QStringLiteral("profit"),
        QStringLiteral("customers"), QStringLiteral("powder"),    QStringLiteral("wheelRevenue"),
        QStringLiteral("wheels"),    QStringLiteral("wheelSets"), QStringLiteral("documents"),
    };
    return ids;
}

bool StatisticsLayout::isTileId(const QString& id) { return tileIds().contains(id); }

StatisticsLayout StatisticsLayout::fromJson(const Json& value)
{
    StatisticsLayout layout;
    if (!value.is_object())
        return layout;
    const auto hidden = value.find("hidden");
    if (hidden == value.end() || !hidden->is_array())
        return layout;
    for (const Json& element : *hidden) {
        if (!element.is_string())
            continue;
        // A repeated id has no effect, since the target is a set.
        const QString id = json::qstr(element.get<std::string>());
        if (isTileId(id))
            layout.hidden.insert(id);
    }
    return layout;
}

Json StatisticsLayout::toJson() const
{
    QStringList ids(hidden.cbegin(), hidden.cend());
    // QSet has no dependable iteration order; sorting gives equal layouts the same saved text.
    std::sort(ids.begin(), ids.end());
    Json list = Json::array();
    for (const QString& id : std::as_const(ids))
        list.push_back(json::utf8(id));
    Json object = Json::object();
    object["hidden"] = std::move(list);
    return object;
}

} // namespace tinctoria
