#pragma once
// One order's card in a dialog over a page that is not an order list (the release review, the task list): it looks
// the order up again at every change of the store and says so when the order is gone or no longer the member's to
// see there. The card's actions reach the dialogs that carry them out through `wiring`.

#include "orders/ui/ContactServices.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class OrderCard;
class OrderCardActions;

// Connects what a card asks for to the dialogs that carry it out, opened over `context`.
using OrderCardActionsWiring = std::function<void(OrderCardActions* actions, QWidget* context)>;

struct OrderCardDialogOptions {
    int width = 900;
    double heightShare = 0.85;
    // Shown instead of the card when `available` says no or the order is gone.
    QString unavailableText;
    std::function<bool(const AppStore& store, const Order& order)> available;
};

class OrderCardDialog : public QDialog {
    Q_OBJECT
public:
    OrderCardDialog(AppStore& store, QString orderId, OrderCardDialogOptions options, ContactServices contact,
                    const OrderCardActionsWiring& wiring, QWidget* parent = nullptr);

    // The card shown now, none while the order is not available.
    OrderCard* card() const noexcept { return m_card; }
    OrderCardActions* cardActions() const noexcept { return m_actions; }

private:
    void render();

    AppStore& m_store;
    QString m_orderId;
    OrderCardDialogOptions m_options;
    ContactServices m_contact;
    OrderCardActions* m_actions;
    QVBoxLayout* m_column;
    QLabel* m_unavailable;
    OrderCard* m_card = nullptr;
};

// Opens the dialog over `parent` and completes when it closed.
QCoro::Task<void> showOrderCardDialog(QWidget* parent, AppStore& store, QString orderId, OrderCardDialogOptions options,
                                      ContactServices contact, OrderCardActionsWiring wiring);

} // namespace tinctoria
