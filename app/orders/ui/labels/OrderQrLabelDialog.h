#pragma once
// "Etykieta zlecenia": one order's label with its QR code, and the four ways to hand it on. One output runs at a
// time; while it runs every button is off, "Zamknij" included.

#include "orders/ui/labels/LabelServices.h"
#include "orders/ui/labels/OrderLabelOutputs.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class AppStore;

struct OrderQrLabelDialogState {
    bool busy = false;
    std::optional<QString> message;
};

class OrderQrLabelDialog : public QDialog {
    Q_OBJECT
public:
    OrderQrLabelDialog(Order order, QString companyId, std::optional<QString> customerName, LabelServices services,
                       QWidget* parent = nullptr);

    const OrderQrLabelDialogState& state() const noexcept { return m_state; }

    // Runs one output; what goes wrong shows in the dialog (and as a notice for printer failures), never to the
    // caller. Does nothing while another output runs.
    QCoro::Task<void> printOrderLabel(LabelOutput output);

    void reject() override;

private:
    void render();

    Order m_order;
    QString m_companyId;
    std::optional<QString> m_customerName;
    LabelServices m_services;
    OrderQrLabelDialogState m_state;
    QProgressBar* m_progress;
    QLabel* m_message;
    QList<QPushButton*> m_buttons;
};

// Opens the label dialog of the order over `parent` with the name of the customer the store finds for it, and
// completes when it has closed. Without a company id nothing opens.
QCoro::Task<void> showOrderQrLabelDialog(QWidget* parent, AppStore& store, Order order, LabelServices services);

// The same for the order of that id in the store; nothing opens when the store does not hold it.
QCoro::Task<void> showOrderQrLabelDialogById(QWidget* parent, AppStore& store, QString orderId, LabelServices services);

} // namespace tinctoria
