#pragma once

#include "customers/ProfitabilitySummary.h"

#include <QFrame>

namespace tinctoria {

// The profitability of a customer's collected orders as one tinted row: green when they paid off, red for a loss,
// grey without collected orders.
class CustomerProfitabilityLine : public QFrame {
    Q_OBJECT
public:
    explicit CustomerProfitabilityLine(const ProfitabilitySummary& summary, QWidget* parent = nullptr);
};

} // namespace tinctoria
