#pragma once

#include "records/Order.h"
#include "tracking/OrderListFilter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria {

// The entries of the "Kolor" selector: every colour written on the orders of one kind of list (each item's colour,
// or the order's own colours for an order without items), trimmed, as typed otherwise, once each, plus the filter's
// colour so the selector can always show it; sorted by compareColourOptions.
QStringList orderColourOptions(const QList<Order>& orders, bool ownProduction, const OrderListFilter& filter);

// RAL colours by their four-digit number first ("RAL 1013" before "ral 7016 mat"), then the other texts by their
// lower-case form. Texts with the same RAL number are equal. Negative, zero or positive.
int compareColourOptions(const QString& a, const QString& b);

} // namespace tinctoria
