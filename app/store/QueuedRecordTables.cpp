/*
 * Decides by name whether a queued upsert or delete may address a table. Two fixed lists answer
 * the yes-or-no queries, and the require functions turn a no into a StateError. The record
 * operations call those before they send anything.
 */
#include "store/QueuedRecordTables.h"

#include "base/Errors.h"

#include <QStringView>

#include <algorithm>
#include <initializer_list>

namespace tinctoria {

namespace {

// The comparison is exact and case-sensitive: "orders" matches, "Orders" does not.
bool isOneOfQueuedTables(const QString& table, std::initializer_list<QStringView> tables)
{
    return std::any_of(tables.begin(), tables.end(), [&table](QStringView name) { return table == name; });
}

void requireTableAllowed(bool allowed, const QString& table)
{
    if (!allowed)
        throw StateError(QStringLiteral("Nieznana tabela operacji offline: ") + table);
}

} // namespace

bool isQueuedUpsertTable(const QString& table)
{
    return isOneOfQueuedTables(table,
                               {u"customers", u"powders", u"orders", u"order_items", u"quality_issues",
                                u"paint_suppliers", u"workshop_suppliers", u"powder_purchase_orders", u"applicators"});
}

// Kept apart from the upsert list because the two differ: quality_issues may be upserted but not
// deleted.
bool isQueuedDeleteTable(const QString& table)
{
    return isOneOfQueuedTables(table, {u"customers", u"powders", u"orders", u"order_items", u"paint_suppliers",
                                       u"workshop_suppliers", u"powder_purchase_orders", u"applicators"});
}

void requireQueuedUpsertTable(const QString& table) { requireTableAllowed(isQueuedUpsertTable(table), table); }

void requireQueuedDeleteTable(const QString& table) { requireTableAllowed(isQueuedDeleteTable(table), table); }

} // namespace tinctoria
