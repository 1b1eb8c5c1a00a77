/*
 * Decides who sees customers' prices; for the owner the canViewPrices flag does not matter.
 */
#include "customers/CustomerPriceVisibility.h"

#include "store/AppStore.h"

namespace tinctoria {

bool customerPricesVisible(const AppStore& store) { return store.isOwner() || store.data().canViewPrices; }

} // namespace tinctoria
