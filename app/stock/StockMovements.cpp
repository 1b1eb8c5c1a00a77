/*
 * Turns an amount typed in the movement dialog into a booking plan, and reads past movements back
 * for display. planStockMovement only decides and writes nothing; the caller has to book the plan.
 * For the history, loadStockMovements passes each server row through StockMovementEntry::fromRow,
 * and the title and time functions word the resulting entries.
 */
#include "stock/StockMovements.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Errors.h"
#include "stock/PaintEditorForm.h"
#include "stock/PaintTileText.h"
#include "store/AppStore.h"

#include <cmath>

namespace tinctoria {

QString movementTypeLabel(const QString& type)
{
    if (type == QLatin1String("delivery"))
        return QStringLiteral("Dostawa");
    if (type == QLatin1String("usage"))
        return QStringLiteral("Zużycie");
    if (type == QLatin1String("return"))
        return QStringLiteral("Zwrot");
    if (type == QLatin1String("loss"))
        return QStringLiteral("Strata");
    return QStringLiteral("Korekta");
}

StockMovementEntry StockMovementEntry::fromRow(const Json& row)
{
    if (!row.is_object())
        throw FormatError(QStringLiteral("Nieprawidłowy ruch magazynowy."));
    StockMovementEntry entry;
    const Json type = json::valueOrNull(row, "movement_type");
    // A type or note that is not text becomes an empty string, and an empty type is later labelled
    // "Korekta". Only the amount is required, since an entry without it would show a false change.
    entry.type = type.is_string() ? json::qstr(type.get<std::string>()) : QString();
    const Json delta = json::valueOrNull(row, "quantity_delta_kg");
    if (delta.is_number()) {
        entry.deltaKg = delta.get<double>();
    } else if (delta.is_string()) {
        bool ok = false;
        entry.deltaKg = json::qstr(delta.get<std::string>()).toDouble(&ok);
        if (!ok)
            throw FormatError(QStringLiteral("Nieprawidłowa ilość ruchu magazynowego."));
    } else {
        throw FormatError(QStringLiteral("Nieprawidłowa ilość ruchu magazynowego."));
    }
    const Json note = json::valueOrNull(row, "note");
    entry.note = note.is_string() ? json::qstr(note.get<std::string>()) : QString();
    const Json created = json::valueOrNull(row, "created_at");
    // Without a text here createdAt stays empty, and stockMovementTime then returns an empty
    // string.
    if (created.is_string())
        entry.createdAt = Instant::parseIso(json::qstr(created.get<std::string>()));
    return entry;
}

QString stockMovementTitle(const StockMovementEntry& entry)
{
    return movementTypeLabel(entry.type) + QStringLiteral(" • ") + (entry.deltaKg > 0 ? QStringLiteral("+") : QString())
           + formatPointDecimal(entry.deltaKg, 3) + QStringLiteral(" kg");
}

QString stockMovementTime(const StockMovementEntry& entry)
{
    if (!entry.createdAt)
        return {};
    return entry.createdAt->toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

StockMovementPlan planStockMovement(const QString& amountText, bool isDelivery, double quantityKg)
{
    QString normalized = amountText.trimmed();
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double amount = normalized.toDouble(&ok);
    // Unreadable text is turned into 0 so that the zero check below refuses it together with a
    // typed 0.
    if (!ok)
        amount = 0;
    // A delivery can only add stock, so "-5" books +5; a correction keeps its sign.
    if (isDelivery)
        amount = std::abs(amount);
    StockMovementPlan plan;
    // With 2 kg in stock a correction of "-2,5" would leave -0.5 and is refused, while "-2" leaves
    // exactly 0 and passes.
    if (amount == 0 || quantityKg + amount < 0) {
        plan.refusal = invalidQuantityText;
        return plan;
    }
    // An amount that is not finite passes on: the store refuses it in its own words.
    plan.kind = isDelivery ? QStringLiteral("delivery") : correctionKind(amount);
    plan.deltaKg = amount;
    return plan;
}

// powderId is taken by value so that it lives on in the coroutine while the request is pending.
// The store is only referenced and must outlive the task.
QCoro::Task<QList<StockMovementEntry>> loadStockMovements(AppStore& store, QString powderId)
{
    QList<StockMovementEntry> entries;
    if (!store.hasSession())
        co_return entries;
    QCoro::Task<Json> reading = store.backend()
                                    .from(QStringLiteral("inventory_movements"))
                                    .select(QStringLiteral("movement_type,quantity_delta_kg,note,created_at"))
                                    .eq(QStringLiteral("powder_id"), powderId)
                                    .order(QStringLiteral("created_at"), false)
                                    .limit(stockHistoryLimit)
                                    .execute();
    const Json rows = co_await std::move(reading);
    if (!rows.is_array())
        throw FormatError(QStringLiteral("Serwer zwrócił nieprawidłową odpowiedź."));
    for (const Json& row : rows) {
        // One malformed row throws and ends the whole load, so no partial history is returned.
        entries.append(StockMovementEntry::fromRow(row));
        // The cap is checked here too, so the list stays within the limit even if the server sends
        // more rows.
        if (entries.size() == stockHistoryLimit)
            break;
    }
    co_return entries;
}

} // namespace tinctoria
