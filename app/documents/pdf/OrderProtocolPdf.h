#pragma once
// The acceptance ("Protokół przyjęcia") and release ("Protokół wydania") protocols of an order, signed by the
// workshop and the customer when elements come in and go back: A4, the order's scope, layers and elements, and two
// signature lines.

#include "documents/pdf/PdfFlow.h"
#include "records/Customer.h"
#include "records/Order.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace tinctoria {

// The protocol's PDF, dated the clock's local day. Throws FormatError when the fonts or the writer fail.
QCoro::Task<QByteArray> buildOrderProtocolPdf(QString companyName, Customer customer, Order order, bool isRelease);

namespace pdf {

// The protocol's content, top to bottom, dated `date` (shown as it is).
PdfFlow orderProtocolBody(const QString& companyName, const Customer& customer, const Order& order, bool isRelease,
                          const QString& date);
// The cells of one element: its name, its pieces, its area (without that column for a wheel renovation) and its
// colour.
QList<Cell> orderProtocolItemRow(const Order& order, const OrderItem& item);

} // namespace pdf

} // namespace tinctoria
