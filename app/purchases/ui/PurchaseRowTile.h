#pragma once

#include <QFrame>

namespace tinctoria {

class PurchaseInvoiceMeta;
class PurchasesState;

// One received invoice in the narrow list: the seller (bold while new), the number, issue date and gross amount,
// the own mark, the KSeF number, then the deadline badge and the payment cell.
class PurchaseRowTile : public QFrame {
    Q_OBJECT
public:
    PurchaseRowTile(const PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent = nullptr);
};

} // namespace tinctoria
