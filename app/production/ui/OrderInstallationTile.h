#pragma once

#include "records/Order.h"

#include <QWidget>

class QPushButton;

namespace tinctoria {

class AppStore;

// The installation on an own-production order's card: its start and status, or "Umów montaż". Pressing it opens the
// installation editor for the order. Hidden for other orders and for members without access to installations.
class OrderInstallationTile : public QWidget {
    Q_OBJECT
public:
    OrderInstallationTile(AppStore& store, const Order& order, QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }

private:
    void render();

    AppStore& m_store;
    Order m_order;
    QPushButton* m_button;
};

} // namespace tinctoria
