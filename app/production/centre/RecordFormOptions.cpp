/*
 * Turns a form field's key into the id and label pairs its drop-down offers. Orders come from the
 * list passed in, stations, batches and recipes from the store, and the three fixed lists from
 * productionChoices. A key matched by no branch gives an empty list.
 */
#include "production/centre/RecordFormOptions.h"

#include "store/ProductionStore.h"

#include <functional>

namespace tinctoria {

namespace {

// Entries keep the order in which the store returns the records, and the label callback runs once
// per record.
QList<ProductionChoice> recordChoices(const ProductionStore& store, const char* kind,
                                      const std::function<QString(const ProductionRecord&)>& label)
{
    QList<ProductionChoice> out;
    for (const ProductionRecord& record : store.recordsOfKind(QString::fromLatin1(kind)))
        out.append({record.id(), label(record)});
    return out;
}

} // namespace

QList<ProductionChoice> recordFormOptions(std::string_view key, const ProductionStore& store,
                                          const QList<Order>& orders)
{
    if (key == "orderId") {
        QList<ProductionChoice> out;
        for (const Order& order : orders)
            out.append({order.id, order.number + QStringLiteral(" • ") + order.itemName});
        return out;
    }
    if (key == "resourceId")
        return recordChoices(store, "resource", [](const ProductionRecord& r) -> QString { return r.text("name"); });
    if (key == "batchId")
        return recordChoices(store, "batch", [](const ProductionRecord& r) -> QString { return r.text("code"); });
    if (key == "recipeId") {
        // The entry with an empty id comes first and is offered even when the store holds no
        // recipes, so "no recipe" can be picked.
        QList<ProductionChoice> out = {{QString(), QStringLiteral("Bez receptury")}};
        out += recordChoices(store, "recipe", [](const ProductionRecord& r) -> QString {
            return r.text("name") + QStringLiteral(" / ") + r.text("version");
        });
        return out;
    }
    // This key and the two below are each tied to one record kind, whatever record the form is
    // editing.
    if (key == "status")
        return productionChoices(QStringLiteral("batch"), key);
    if (key == "outcome")
        return productionChoices(QStringLiteral("quality"), key);
    if (key == "type")
        return productionChoices(QStringLiteral("resource"), key);
    return {};
}

} // namespace tinctoria
