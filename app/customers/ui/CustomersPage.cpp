/*
 * Creates the customers page and returns it as a plain QWidget.
 */
#include "customers/ui/CustomersPage.h"

#include "customers/ui/CustomersScreen.h"

namespace tinctoria {

QWidget* createCustomersPage(AppStore& store, QWidget* parent) { return new CustomersScreen(store, parent); }

} // namespace tinctoria
