#pragma once
// The read-only "Zakres usługi" panel of a saved order: its services with the paints of the layers, and the one
// price of a rim renovation for a viewer who may see prices. Found as "order-service-scope".

#include "records/Order.h"
#include "records/Powder.h"

#include <QFrame>
#include <QList>

namespace tinctoria {

class OrderPaintList : public QFrame {
    Q_OBJECT
public:
    OrderPaintList(const Order& order, const QList<Powder>& powders, bool showPrices, QWidget* parent = nullptr);
};

} // namespace tinctoria
