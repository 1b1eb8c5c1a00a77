#pragma once

#include "records/Order.h"

#include <QWidget>

namespace tinctoria {

// The chips that flag a walk-in customer, a missing area or a missing price on an order; empty when none applies.
class OrderCardBadges : public QWidget {
    Q_OBJECT
public:
    // `showPrices`: the member may see prices (a missing price is flagged only then).
    OrderCardBadges(const Order& order, bool showPrices, QWidget* parent = nullptr);

    QStringList texts() const { return m_texts; }

private:
    QStringList m_texts;
};

} // namespace tinctoria
