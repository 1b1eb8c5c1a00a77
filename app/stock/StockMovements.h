#pragma once
// Stock movements of one paint: the delivery and correction dialog's reading of the amount, and the history read
// from the backend's inventory_movements.

#include "base/Instant.h"
#include "base/Json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

class AppStore;

// "Dostawa", "Zużycie", "Zwrot", "Strata"; any other type is a "Korekta".
QString movementTypeLabel(const QString& type);

// One row of the history.
struct StockMovementEntry {
    QString type;
    double deltaKg = 0.0;
    QString note;
    std::optional<Instant> createdAt;

    bool operator==(const StockMovementEntry&) const = default;

    // {movement_type, quantity_delta_kg, note, created_at}; the amount may come as a number or a numeric text.
    // Throws FormatError.
    static StockMovementEntry fromRow(const Json& row);
};

// "Zużycie • -1.250 kg", "Dostawa • +3.000 kg": a "+" only above zero.
QString stockMovementTitle(const StockMovementEntry& entry);
// The time of the movement on this computer, "dd.MM.yyyy HH:mm"; empty without one.
QString stockMovementTime(const StockMovementEntry& entry);

// What "Zapisz" of the movement dialog books: none and the refusal, or the kind and the signed change.
struct StockMovementPlan {
    std::optional<QString> refusal;
    QString kind;
    double deltaKg = 0.0;
};
// The amount is read with "," as "." (0 when it is not a number); a delivery drops the sign. 0, or a change that
// would take the quantity the dialog opened with below 0, is refused with "Podaj prawidłową ilość.".
StockMovementPlan planStockMovement(const QString& amountText, bool isDelivery, double quantityKg);

// The newest 100 movements of the paint, newest first; empty without a session. Throws when the read fails.
QCoro::Task<QList<StockMovementEntry>> loadStockMovements(AppStore& store, QString powderId);
inline constexpr int stockHistoryLimit = 100;

inline const QString stockHistoryFailedText =
    QStringLiteral("Nie udało się pobrać historii magazynu. Sprawdź połączenie.");

} // namespace tinctoria
