/*
 * Lets the user pick one order from a list and hands back a copy of it. The dialog keeps the
 * orders in m_orders, shows one list item for each in the same order, and uses the clicked row as
 * an index back into m_orders. pickOrderToInvoice opens it and reads chosenOrder() as the result
 * of the coroutine.
 */
#include "register/ui/OrderPickerDialog.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace tinctoria {

OrderPickerDialog::OrderPickerDialog(QList<Order> orders, QWidget* parent)
    : QDialog(parent)
    , m_orders(std::move(orders))
{
    setObjectName(QStringLiteral("order-picker"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Wybierz zlecenie"), 440);
    // With no orders a hint takes the place of the list, so m_chosen can never be set and the
    // dialog can only be dismissed.
    if (m_orders.isEmpty()) {
        auto* none =
            new QLabel(QStringLiteral("Brak zleceń. Możesz wystawić nową fakturę bez zlecenia."), frame->body());
        none->setObjectName(QStringLiteral("order-picker-empty"));
        none->setWordWrap(true);
        frame->bodyLayout()->addWidget(none);
    } else {
        // Items, not widgets, so a workshop's thousands of orders cost no more than the rows in view.
        auto* list = new QListWidget(frame->body());
        list->setObjectName(QStringLiteral("order-picker-list"));
        list->setMinimumHeight(320);
        // Each item's text is number, line break, item name, so the list may measure one item and
        // use that size for the rest.
        list->setUniformItemSizes(true);
        list->setSpacing(2);
        for (const Order& order : m_orders)
            list->addItem(order.number + QLatin1Char('\n') + order.itemName);
        connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
            // Row and index agree only while the list keeps the order it was filled in; sorting or
            // filtering the list would need the order stored with the item.
            const int row = list->row(item);
            if (row < 0 || row >= int(m_orders.size()))
                return;
            m_chosen = m_orders.at(row);
            accept();
        });
        frame->bodyLayout()->addWidget(list);
    }
    frame->addCancel(QStringLiteral("order-picker-cancel"));
}

QCoro::Task<std::optional<Order>> pickOrderToInvoice(QWidget* parent, QList<Order> orders)
{
    QCoro::Task<std::optional<Order>> picking = dialogResult<std::optional<Order>>(
        QPointer<OrderPickerDialog>(new OrderPickerDialog(std::move(orders), parent)),
        [](OrderPickerDialog& picker) { return picker.chosenOrder(); });
    co_return co_await std::move(picking);
}

} // namespace tinctoria
