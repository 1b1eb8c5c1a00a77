#pragma once

class QWidget;

namespace tinctoria {

class AppStore;

// The "Klienci" page of the main shell.
QWidget* createCustomersPage(AppStore& store, QWidget* parent);

} // namespace tinctoria
