/*
 * Merges the team list with the granted access rows into one row per member other than an owner,
 * and holds the labels and plain names of the levels. The access rows are first indexed by user
 * id, then the members are walked in order and looked up there.
 */
#include "production/centre/ProductionAccessRows.h"

#include <QHash>

namespace tinctoria {

QString productionAccessLevelLabel(ProductionAccessLevel level)
{
    switch (level) {
    case ProductionAccessLevel::none:
        return QStringLiteral("Brak dostępu");
    case ProductionAccessLevel::read:
        return QStringLiteral("Podgląd");
    case ProductionAccessLevel::edit:
        return QStringLiteral("Podgląd i edycja");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new level is left out.
    return {};
}

QString productionAccessLevelName(ProductionAccessLevel level)
{
    switch (level) {
    case ProductionAccessLevel::none:
        return QStringLiteral("none");
    case ProductionAccessLevel::read:
        return QStringLiteral("read");
    case ProductionAccessLevel::edit:
        return QStringLiteral("edit");
    }
    return {};
}

const QList<ProductionAccessLevel>& productionAccessLevels()
{
    static const QList<ProductionAccessLevel> levels = {ProductionAccessLevel::none, ProductionAccessLevel::read,
                                                        ProductionAccessLevel::edit};
    return levels;
}

QList<ProductionAccessRow> productionAccessRows(const QList<Json>& members, const QList<Json>& accessRows)
{
    QHash<QString, bool> granted; // user id → may edit
    for (const Json& row : accessRows) {
        const QString user = json::textForm(json::valueOrNull(row, "user_id"));
        // The first row for a user wins, so a later duplicate changes nothing. Rows without a user
        // id are dropped, which keeps a member without an id at the level none.
        if (!user.isEmpty() && !granted.contains(user))
            granted.insert(user, json::isTrue(row, "can_edit"));
    }
    QList<ProductionAccessRow> out;
    for (const Json& member : members) {
        const QString role = json::textForm(json::valueOrNull(member, "role"));
        if (role == u"owner")
            continue;
        ProductionAccessRow row;
        row.userId = json::textForm(json::valueOrNull(member, "user_id"));
        const Json name = json::valueOrNull(member, "display_name");
        // Only a null name falls back to the role; an empty text stays empty.
        row.name = name.is_null() ? role : json::textForm(name);
        if (const auto it = granted.constFind(row.userId); it != granted.constEnd())
            row.level = *it ? ProductionAccessLevel::edit : ProductionAccessLevel::read;
        out.append(row);
    }
    return out;
}

} // namespace tinctoria
