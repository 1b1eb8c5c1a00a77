#pragma once

#include "orders/CustomerContact.h"
#include "records/Customer.h"
#include "records/Order.h"

#include <QFrame>

#include <functional>
#include <optional>

class QPushButton;

namespace tinctoria {

// The contact panel of an order: who the customer is, the phone and e-mail, and "Zadzwoń", "SMS" and "E-mail".
// The SMS button runs what the caller gives; calls and e-mails open through `openUrl`.
class CustomerContactActions : public QFrame {
    Q_OBJECT
public:
    CustomerContactActions(const Order& order, const std::optional<Customer>& customer, UrlOpener openUrl,
                           std::function<void()> onSms, QWidget* parent = nullptr);

    const ContactDetails& details() const noexcept { return m_details; }

private:
    void call();

    Order m_order;
    ContactDetails m_details;
    UrlOpener m_openUrl;
};

} // namespace tinctoria
