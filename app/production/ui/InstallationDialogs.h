#pragma once

#include "records/Customer.h"
#include "records/Order.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace tinctoria {

// The small dialogs of the installation screens, each on the shared dialog frame and opened without a nested event
// loop. Object names let tests find each dialog and its buttons.

// The dialogs as they are built, for the awaiting functions below and for the screens gallery.
QDialog* buildInstallationQuestion(QWidget* parent, const QString& objectName, const QString& title,
                                   const QString& text, const QString& cancelText, const QString& confirmText);
QDialog* buildInstallationCustomerPicker(QWidget* parent, const QList<Customer>& customers);
QDialog* buildInstallationOrderDialog(QWidget* parent, const Order& order);

// A question with two answers: true only for the confirming button ("<objectName>-confirm"); the other button
// ("<objectName>-cancel") or closing the dialog answers false.
QCoro::Task<bool> askInstallationQuestion(QWidget* parent, QString objectName, QString title, QString text,
                                          QString cancelText, QString confirmText);
// "Wybierz klienta": the customers by name; the chosen one, or none.
QCoro::Task<std::optional<Customer>> pickInstallationCustomer(QWidget* parent, QList<Customer> customers);
// The order's number as the title, its item, quantity, area, colour, status and notes, and "Zamknij".
QCoro::Task<void> showInstallationOrder(QWidget* parent, Order order);

} // namespace tinctoria
