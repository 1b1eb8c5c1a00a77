#pragma once

namespace tinctoria {

class AppStore;

// Whether the member sees turnover and profitability of customers: the owner always, others with the right.
bool customerPricesVisible(const AppStore& store);

} // namespace tinctoria
