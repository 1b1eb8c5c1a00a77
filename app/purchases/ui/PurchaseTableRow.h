#pragma once

#include <QFrame>

namespace tinctoria {

class PurchaseInvoiceMeta;
class PurchasesState;

// One received invoice in the wide table; header() is the row of column titles above the rows.
class PurchaseTableRow : public QFrame {
    Q_OBJECT
public:
    PurchaseTableRow(const PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent = nullptr);

    static QWidget* header(QWidget* parent);
    // The width of a row: every column and the 20 px between them.
    static int rowWidth();
};

} // namespace tinctoria
