// Stock operations: paint suppliers, workshop suppliers, powder purchase orders, the paint cards, stock movements
// and recorded purchases. Each is one queued change whose local part follows the write.

#include "store/AppStore.h"

#include "store/PendingQueue.h"

#include "base/Ids.h"
#include "records/ServerLimits.h"
#include "store/AppStoreRules.h"

#include <cmath>

namespace tinctoria {

namespace {

const QString movementInvalid = QStringLiteral("Nieprawidłowa ilość lub rodzaj ruchu magazynowego.");

// An exact, case-sensitive match: "Delivery" or an empty text is refused.
bool isMovementKind(const QString& kind)
{
    return kind == QLatin1String("delivery") || kind == QLatin1String("return") || kind == QLatin1String("correction")
           || kind == QLatin1String("loss");
}

} // namespace

Json AppStore::powderToRow(const Powder& powder) const { return powder.toRow(m_data.companyId.value_or(QString())); }

// The shared path of the record saves below: one "upsert" operation naming the table and the full
// row. The operation and the local change go to the queue together, so callers must not alter
// m_data themselves. A failure passes through to the caller.
QCoro::Task<void> AppStore::queueRecordUpsert(QString table, Json row, std::function<void()> applyLocally)
{
    Json payload = Json::object();
    payload["table"] = json::utf8(table);
    payload["data"] = std::move(row);
    QList<NewOperation> operations{{QStringLiteral("upsert"), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), std::move(applyLocally));
    co_await std::move(queued);
}

// The counterpart for deletions. The payload carries only the table and the id, so a caller needs
// no complete record.
QCoro::Task<void> AppStore::queueRecordDelete(QString table, QString id, std::function<void()> applyLocally)
{
    Json payload = Json::object();
    payload["table"] = json::utf8(table);
    payload["id"] = json::utf8(id);
    QList<NewOperation> operations{{QStringLiteral("delete"), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), std::move(applyLocally));
    co_await std::move(queued);
}

// ---- paint suppliers ------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::savePaintSupplier(PaintSupplier supplier)
{
    return runAsAction(&AppStore::savePaintSupplierNow, std::move(supplier));
}

QCoro::Task<void> AppStore::savePaintSupplierNow(PaintSupplier supplier)
{
    // Only the copy that is sent gets trimmed; the list receives the record as it was passed in.
    PaintSupplier sent = supplier;
    for (QString* text : {&sent.name, &sent.contactPerson, &sent.phone, &sent.email, &sent.notes, &sent.logoId,
                          &sent.taxId, &sent.address})
        *text = text->trimmed();
    // The callback captures its values by copy because the queue runs it later, when the caller's
    // arguments may be gone.
    QCoro::Task<void> queued = queueRecordUpsert(QStringLiteral("paint_suppliers"),
                                                 sent.toRow(m_data.companyId.value_or(QString())), [this, supplier] {
                                                     // Removing before appending serves new and edited
                                                     // suppliers alike: a new id removes nothing, a known
                                                     // one is replaced without leaving a duplicate. The
                                                     // sort is needed because the record lands at the end
                                                     // and its name may have changed.
                                                     rules::removeRecord(m_data.paintSuppliers, supplier.id);
                                                     m_data.paintSuppliers.append(supplier);
                                                     rules::sortByName(m_data.paintSuppliers);
                                                 });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::deletePaintSupplier(PaintSupplier supplier)
{
    // Only the id goes on, since a deletion needs nothing else from the record.
    return runAsAction(&AppStore::deletePaintSupplierNow, supplier.id);
}

QCoro::Task<void> AppStore::deletePaintSupplierNow(QString supplierId)
{
    QCoro::Task<void> queued = queueRecordDelete(QStringLiteral("paint_suppliers"), supplierId, [this, supplierId] {
        rules::removeRecord(m_data.paintSuppliers, supplierId);
    });
    co_await std::move(queued);
}

// ---- workshop suppliers -----------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveWorkshopSupplier(WorkshopSupplier supplier)
{
    return runAsAction(&AppStore::saveWorkshopSupplierNow, std::move(supplier));
}

QCoro::Task<void> AppStore::saveWorkshopSupplierNow(WorkshopSupplier supplier)
{
    // The category is one of the screen's fixed names and goes as it is.
    WorkshopSupplier sent = supplier;
    for (QString* text : {&sent.name, &sent.contactPerson, &sent.phone, &sent.email, &sent.website, &sent.taxId,
                          &sent.address, &sent.notes})
        *text = text->trimmed();
    QCoro::Task<void> queued = queueRecordUpsert(QStringLiteral("workshop_suppliers"),
                                                 sent.toRow(m_data.companyId.value_or(QString())), [this, supplier] {
                                                     // The same replace-and-sort as for paint suppliers,
                                                     // but the order also depends on the preferred mark,
                                                     // so changing that mark moves the supplier to the
                                                     // other group.
                                                     rules::removeRecord(m_data.workshopSuppliers, supplier.id);
                                                     m_data.workshopSuppliers.append(supplier);
                                                     rules::sortWorkshopSuppliers(m_data.workshopSuppliers);
                                                 });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::deleteWorkshopSupplier(WorkshopSupplier supplier)
{
    return runAsAction(&AppStore::deleteWorkshopSupplierNow, supplier.id);
}

QCoro::Task<void> AppStore::deleteWorkshopSupplierNow(QString supplierId)
{
    QCoro::Task<void> queued = queueRecordDelete(QStringLiteral("workshop_suppliers"), supplierId, [this, supplierId] {
        rules::removeRecord(m_data.workshopSuppliers, supplierId);
    });
    co_await std::move(queued);
}

// ---- purchase orders ------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::savePowderPurchaseOrder(PowderPurchaseOrder order)
{
    return runAsAction(&AppStore::savePowderPurchaseOrderNow, std::move(order));
}

QCoro::Task<void> AppStore::savePowderPurchaseOrderNow(PowderPurchaseOrder order)
{
    // Checked before the operation is built, so a quantity that is refused never reaches the
    // queue.
    limits::checkStorable({order.quantityKg});
    PowderPurchaseOrder sent = order;
    sent.notes = sent.notes.trimmed();
    QCoro::Task<void> queued = queueRecordUpsert(QStringLiteral("powder_purchase_orders"),
                                                 sent.toRow(m_data.companyId.value_or(QString())), [this, order] {
                                                     rules::removeRecord(m_data.powderPurchaseOrders, order.id);
                                                     // This list is not sorted: the saved order goes to
                                                     // the front, and editing an older one moves it there
                                                     // too.
                                                     m_data.powderPurchaseOrders.prepend(order);
                                                 });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::deletePowderPurchaseOrder(PowderPurchaseOrder order)
{
    return runAsAction(&AppStore::deletePowderPurchaseOrderNow, order.id);
}

QCoro::Task<void> AppStore::deletePowderPurchaseOrderNow(QString orderId)
{
    QCoro::Task<void> queued = queueRecordDelete(QStringLiteral("powder_purchase_orders"), orderId, [this, orderId] {
        rules::removeRecord(m_data.powderPurchaseOrders, orderId);
    });
    co_await std::move(queued);
}

// ---- paint cards ------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::addPowder(Powder powder)
{
    return runAsAction(&AppStore::addPowderNow, std::move(powder));
}

// Unlike updatePowderNow, this sends the quantity as well, because a new card has no stock on the
// server yet. The same method must therefore not be used to edit an existing card.
QCoro::Task<void> AppStore::addPowderNow(Powder powder)
{
    limits::checkPowder(powder);
    QCoro::Task<void> queued = queueRecordUpsert(QStringLiteral("powders"), powderToRow(powder), [this, powder] {
        rules::removeRecord(m_data.powders, powder.id);
        m_data.powders.append(powder);
        rules::sortPowdersByRal(m_data.powders);
    });
    co_await std::move(queued);
    notify();
}

QCoro::Task<std::optional<QString>> AppStore::updatePowder(Powder powder)
{
    return runAsAction(&AppStore::updatePowderNow, std::move(powder));
}

QCoro::Task<void> AppStore::updatePowderNow(Powder powder)
{
    limits::checkPowder(powder);
    // The server writes every column it is sent: a quantity read before a delivery booked on another device would
    // undo that delivery.
    Json row = powderToRow(powder);
    // Stock changes only through adjustPowderStockNow and recordPowderPurchaseNow, which send
    // amounts to add instead of a total.
    row.erase("quantity_kg");
    QCoro::Task<void> queued = queueRecordUpsert(QStringLiteral("powders"), std::move(row), [this, powder] {
        // A card another device deleted stays deleted here; the next refresh shows what the server kept.
        for (Powder& held : m_data.powders) {
            if (held.id == powder.id) {
                // The local card keeps its quantity for the same reason as the row sent. If the
                // form was opened at 10 kg and a delivery has since raised the held card to 12.5
                // kg, saving takes over the edited fields and leaves 12.5 kg.
                const double quantityKg = held.quantityKg;
                held = powder;
                held.quantityKg = quantityKg;
                break;
            }
        }
        // The edit may have changed the RAL text the list is ordered by.
        rules::sortPowdersByRal(m_data.powders);
    });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::deletePowder(Powder powder)
{
    return runAsAction(&AppStore::deletePowderNow, powder.id);
}

QCoro::Task<void> AppStore::deletePowderNow(QString powderId)
{
    // Orders that reserve the card keep its id; the server clears their reservation.
    QCoro::Task<void> queued = queueRecordDelete(QStringLiteral("powders"), powderId,
                                                 [this, powderId] { rules::removeRecord(m_data.powders, powderId); });
    co_await std::move(queued);
}

// ---- stock movements and purchases ------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::adjustPowderStock(Powder powder, double deltaKg, QString kind,
                                                                QString note)
{
    return runAsAction(&AppStore::adjustPowderStockNow, std::move(powder), deltaKg, std::move(kind), std::move(note));
}

// Only the id of the powder passed in is used. The checks read the card held now, because the
// caller's copy may show an older stock.
QCoro::Task<void> AppStore::adjustPowderStockNow(Powder powder, double deltaKg, QString kind, QString note)
{
    const std::optional<Powder> held = powderById(powder.id);
    if (!held)
        throw StateError(QStringLiteral("Ta farba nie jest już dostępna w magazynie."));
    // A delivery or return must add stock: a delivery of -2 fails here. A correction may go either
    // way, and the sign of a loss is checked on the next line.
    const bool directionFits = (kind != QLatin1String("delivery") && kind != QLatin1String("return")) || deltaKg > 0;
    const bool lossFits = kind != QLatin1String("loss") || deltaKg < 0;
    // The finite test is needed because comparisons with NaN are false: a NaN correction would
    // pass the zero and negative-stock tests. With 5 kg held, a change of -5 leaves 0 and is
    // accepted, while -6 would leave -1 and is refused.
    if (!std::isfinite(deltaKg) || deltaKg == 0 || !isMovementKind(kind) || !directionFits || !lossFits
        || held->quantityKg + deltaKg < 0)
        throw StateError(movementInvalid);
    // The stock the server ends with must still be a number the device can read back.
    limits::checkStorable({held->quantityKg + deltaKg});

    Json payload = Json::object();
    // Generated once and kept in the payload, so sending this operation again repeats the same id,
    // while a second movement entered by the user gets its own.
    payload["operation_id"] = json::utf8(generateUuid());
    payload["target_company_id"] = json::value(m_data.companyId);
    payload["target_powder_id"] = json::utf8(powder.id);
    // The change is sent, not the resulting total, so movements booked on several devices add up
    // instead of overwriting each other.
    payload["delta_kg"] = deltaKg;
    payload["movement_kind"] = json::utf8(kind);
    payload["movement_note"] = json::utf8(note);
    const QString powderId = powder.id;
    QList<NewOperation> operations{{QStringLiteral("adjust_powder_stock_once"), std::move(payload)}};
    // The change is added to whatever the card holds when this runs, which may differ from the
    // stock checked above. If the card has been removed meanwhile, the loop finds nothing and no
    // card is created.
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, powderId, deltaKg] {
        for (Powder& card : m_data.powders) {
            if (card.id == powderId) {
                card.quantityKg += deltaKg;
                break;
            }
        }
    });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::recordPowderPurchase(Powder powder, double quantityKg, double unitCost,
                                                                   QString supplierName, QString invoiceNumber,
                                                                   QString sourceFileName)
{
    return runAsAction(&AppStore::recordPowderPurchaseNow, std::move(powder), quantityKg, unitCost,
                       std::move(supplierName), std::move(invoiceNumber), std::move(sourceFileName));
}

// A price of 0 is allowed, a quantity of 0 is not. When the powder is not held here, the limit
// check is skipped, the purchase is still queued and the local step changes nothing.
QCoro::Task<void> AppStore::recordPowderPurchaseNow(Powder powder, double quantityKg, double unitCost,
                                                    QString supplierName, QString invoiceNumber, QString sourceFileName)
{
    // A value that is not a finite number cannot be written to the server (JSON has no form for it).
    if (!std::isfinite(quantityKg) || quantityKg <= 0 || !std::isfinite(unitCost) || unitCost < 0)
        throw StateError(QStringLiteral("Ilość musi być dodatnia, a cena nie może być ujemna."));
    // The stock and the average cost the server ends with must still be numbers the device can read back.
    if (const std::optional<Powder> held = powderById(powder.id)) {
        // Uses the held card, not the caller's copy. The second number checked is the total value,
        // the larger part of the average's calculation: 10 kg at 20 plus 5 kg at 26 gives 15 kg
        // and a value of 330.
        const double newQuantity = held->quantityKg + quantityKg;
        limits::checkStorable({newQuantity, held->quantityKg * held->unitCost + quantityKg * unitCost});
    }

    Json payload = Json::object();
    payload["operation_id"] = json::utf8(generateUuid());
    payload["target_company_id"] = json::value(m_data.companyId);
    payload["target_powder_id"] = json::utf8(powder.id);
    payload["delivered_quantity_kg"] = quantityKg;
    payload["purchase_unit_cost"] = unitCost;
    payload["supplier_name"] = json::utf8(supplierName.trimmed());
    payload["invoice_number"] = json::utf8(invoiceNumber.trimmed());
    payload["source_filename"] = json::utf8(sourceFileName.trimmed());
    const QString powderId = powder.id;
    QList<NewOperation> operations{{QStringLiteral("record_powder_purchase"), std::move(payload)}};
    // Recomputes from the card as it is when the queue runs this, so an earlier queued purchase or
    // movement is already included in the average.
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, powderId, quantityKg, unitCost] {
        for (Powder& card : m_data.powders) {
            if (card.id != powderId)
                continue;
            const double newQuantity = card.quantityKg + quantityKg;
            // The average weighted by quantity: 10 kg at 20 plus 5 kg at 26 is 330 / 15 = 22. As
            // the purchase is positive, a sum of 0 needs a negative stock of the same size, such
            // as -5 and 5; the purchase price then stands in and the division by zero is avoided.
            card.unitCost =
                newQuantity == 0 ? unitCost : (card.quantityKg * card.unitCost + quantityKg * unitCost) / newQuantity;
            // Assigned after the cost, because the formula above needs the old quantity.
            card.quantityKg = newQuantity;
            break;
        }
    });
    co_await std::move(queued);
    notify();
}

} // namespace tinctoria
