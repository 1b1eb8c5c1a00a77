#pragma once
// The 40 × 30 mm order label as PDF: one page per order, the QR code of the order's payload on the left and the
// order number, the RAL colour and the customer in small print beside it.

#include "records/Order.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

inline constexpr int maxLabelsPerDocument = 100;

// One page per distinct order id, in the order of first appearance (a later copy of an order replaces the earlier
// one in its place). `customerNames` maps an order id to the name to print; a missing entry counts as none.
// `rotated` gives portrait 30 × 40 mm pages with the label turned a quarter, as a label printer feeds them.
// Throws FormatError "Wybierz od 1 do 100 zleceń." for no order or more than 100, and "Nieprawidłowy identyfikator
// zlecenia." for an id that is not a UUID.
QByteArray buildOrderLabelPdf(const QList<Order>& orders, const QString& companyId,
                              const QHash<QString, QString>& customerNames, bool rotated = false);

// The label of one order; without a customer name the order's walk-in name is printed.
QByteArray buildSingleOrderLabelPdf(const Order& order, const QString& companyId,
                                    const std::optional<QString>& customerName, bool rotated);

} // namespace tinctoria
