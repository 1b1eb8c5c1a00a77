#pragma once

#include "records/Customer.h"

#include <QCoroTask>
#include <QDialog>

namespace tinctoria {

class AppStore;

// A customer's orders with their counts and, for members who may see prices, turnover, profitability and costs.
// Shows the figures of the moment it opened.
class CustomerDetailsDialog : public QDialog {
    Q_OBJECT
public:
    CustomerDetailsDialog(const AppStore& store, const Customer& customer, QWidget* parent = nullptr);
};

// Opens the details of `customer` and completes when they close.
QCoro::Task<void> showCustomerDetails(QWidget* context, const AppStore& store, Customer customer);

} // namespace tinctoria
