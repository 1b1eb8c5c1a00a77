#pragma once

#include "orders/ui/elements/OrderElementDialog.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class OrderCardWarnings;
class OrderHistoryList;

// Pieces of the details that need the services of the screen opening them. Each one left empty is not shown.
struct OrderDetailsParts {
    using Part = std::function<QWidget*(QWidget* parent, AppStore& store, const Order& order)>;
    Part contactActions; // the customer contact actions (not asked for own production)
    std::function<void(QWidget* parent, const Order& order)> openQrLabel;
    // "Wystaw ze zlecenia", called once the details closed; `context` is the screen they were opened over.
    std::function<void(QWidget* context, const Order& order)> startInvoice;
    RalPicker ralPicker;
};

// One order as a whole: its badges, contact actions, service scope and paints, customer, stage, planned paint usage,
// who took it in, priced extra services, the elements with their edit and delete menu, the notes and the activity
// history. Shows the order as it was when opened, only the planned paint usage follows the store; editing or
// deleting an element closes it.
class OrderDetailsDialog : public QDialog {
    Q_OBJECT
public:
    OrderDetailsDialog(AppStore& store, Order order, OrderDetailsParts parts = {}, QWidget* parent = nullptr);

    OrderHistoryList* history() const noexcept { return m_history; }

private:
    void buildContent(QWidget* content, QVBoxLayout* column);
    QWidget* elementRow(const OrderItem& item, int index, QWidget* parent);
    void renderPaintUsage();
    QCoro::Task<void> loadHistory();
    QCoro::Task<void> editElement(OrderItem item);
    QCoro::Task<void> deleteElement(OrderItem item);

    AppStore& m_store;
    Order m_order;
    OrderDetailsParts m_parts;
    OrderCardWarnings* m_paintUsage = nullptr;
    OrderHistoryList* m_history = nullptr;
    bool m_elementBusy = false;
};

// Opens the details of the order held by the store and completes when they closed; nothing opens for an order the
// store does not hold.
QCoro::Task<void> showOrderDetails(QWidget* parent, AppStore& store, QString orderId, OrderDetailsParts parts = {});

} // namespace tinctoria
