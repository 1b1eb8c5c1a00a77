#pragma once

#include <QFrame>
#include <QString>

namespace tinctoria {

class PurchaseInvoiceMeta;
class PurchasesState;

// One received invoice in the narrow list: the seller (bold while new), the number, issue date and gross amount,
// the own mark, the KSeF number, then the deadline badge and the payment cell; the selection check box before it
// and the conflict button (or a chevron) after it. Tapping it opens the document's preview.
class PurchaseRowTile : public QFrame {
    Q_OBJECT
public:
    PurchaseRowTile(PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PurchasesState& m_state;
    QString m_number;
};

} // namespace tinctoria
