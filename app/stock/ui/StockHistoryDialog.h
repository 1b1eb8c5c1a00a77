#pragma once
// "Historia <RAL>": the stock movements of one paint as read from the backend, newest first.

#include "records/Powder.h"
#include "stock/StockMovements.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

namespace tinctoria {

class AppStore;

class StockHistoryDialog : public QDialog {
    Q_OBJECT
public:
    StockHistoryDialog(const Powder& paint, const QList<StockMovementEntry>& movements, QWidget* parent = nullptr);
};

// Reads the paint's movements and, while the page is still shown, opens the history over it. A failed read shows
// "Nie udało się pobrać historii magazynu. Sprawdź połączenie." at the bottom of the page instead.
QCoro::Task<void> showStockHistory(QWidget* page, AppStore& store, Powder paint);

} // namespace tinctoria
