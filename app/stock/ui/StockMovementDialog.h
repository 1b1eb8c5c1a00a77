#pragma once
// "Dostawa <RAL>" / "Korekta <RAL>": books a delivery, or a correction or loss, of one paint through the store.

#include "records/Powder.h"

#include <QCoroTask>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tinctoria {

class AppStore;

class StockMovementDialog : public QDialog {
    Q_OBJECT
public:
    // Works on the paint as it is now; the store checks the change against its own card when it books it.
    StockMovementDialog(AppStore& store, Powder paint, bool isDelivery, QWidget* parent = nullptr);

    // "Zapisz": a refused amount or a refusal of the store shows at the bottom and keeps the dialog open.
    QCoro::Task<void> save();

    void reject() override;

private:
    AppStore& m_store;
    Powder m_paint;
    bool m_isDelivery;
    bool m_saving = false;
    QLineEdit* m_amount;
    QLineEdit* m_note;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Opens the dialog over the page and completes when it closes.
QCoro::Task<void> openStockMovementDialog(QWidget* page, AppStore& store, Powder paint, bool isDelivery);

} // namespace tinctoria
