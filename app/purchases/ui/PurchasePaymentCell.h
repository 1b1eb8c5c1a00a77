#pragma once

#include "purchases/PurchaseRowText.h"

#include <QWidget>

#include <functional>

namespace tinctoria {

// What is known about the payment of a received invoice: the status from the issuer's XML and the own register,
// the payment forms on the invoice, the own payments' methods and a waiting entry. 245 px wide.
class PurchasePaymentCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellWidth = 245;

    // `keySuffix` (the KSeF number) names the cell's lines for tests: "purchase-payment-status-<number>", …
    // `markPaid`, when given, is what "Oznacz jako zapłaconą" runs; the button is enabled with `canMarkPaid`.
    PurchasePaymentCell(const PurchasePaymentCellText& text, const QString& keySuffix, QWidget* parent = nullptr,
                        std::function<void()> markPaid = {}, bool canMarkPaid = false);
};

} // namespace tinctoria
