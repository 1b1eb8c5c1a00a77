#pragma once
// What each drop-down of the record form offers: orders, the member's stations, batches and recipes, and the fixed
// choices of a stage, a decision and a station's type.

#include "records/Order.h"
#include "records/ProductionFields.h"

#include <QList>

#include <string_view>

namespace tinctoria {

class ProductionStore;

// Value then label, in the order offered; empty for a key without choices.
QList<ProductionChoice> recordFormOptions(std::string_view key, const ProductionStore& store,
                                          const QList<Order>& orders);

} // namespace tinctoria
