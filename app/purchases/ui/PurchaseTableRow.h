#pragma once

#include <QFrame>
#include <QString>

namespace tinctoria {

class PurchaseInvoiceMeta;
class PurchasesState;

// One received invoice in the wide table; header() is the row of column titles above the rows.
class PurchaseTableRow : public QFrame {
    Q_OBJECT
public:
    PurchaseTableRow(PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent = nullptr);

    static QWidget* header(QWidget* parent);
    // The width of a row: every column and the 20 px between them.
    static int rowWidth();

protected:
    // Tapping the number or the seller opens the document's preview.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PurchasesState& m_state;
    QString m_number;
    QWidget* m_numberCell = nullptr;
    QWidget* m_sellerCell = nullptr;
};

} // namespace tinctoria
