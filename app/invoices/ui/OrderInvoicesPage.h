#pragma once

#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>

class QLabel;
class QListWidget;

namespace tinctoria {

class AppStore;

// "Faktury · <number>": the sales documents of one order, over the whole window.
class OrderInvoicesPage : public QDialog {
    Q_OBJECT
public:
    OrderInvoicesPage(AppStore& store, Order order, QWidget* parent = nullptr);

    // Reads the order's documents again; a failed read shows its message in place of the list.
    QCoro::Task<void> load();
    int documentCount() const;

private:
    AppStore& m_store;
    Order m_order;
    QLabel* m_status;
    QListWidget* m_list;
};

// Opens the order's documents over the window of `context`. The document editor of the register is not part of
// this page yet, so `openEditor` has no effect for now.
void openOrderInvoices(QWidget* context, AppStore& store, const Order& order, bool openEditor);

} // namespace tinctoria
