#pragma once

#include "records/Order.h"
#include "register/InvoiceRegisterState.h"

#include <QDialog>

namespace tinctoria {

class AppStore;
class InvoiceRegisterScreen;

// "Faktury · <number>": the register of one order over the whole window, with a way back.
class OrderInvoicesPage : public QDialog {
    Q_OBJECT
public:
    OrderInvoicesPage(AppStore& store, Order order, bool openEditorAtStart = false, QWidget* parent = nullptr,
                      InvoiceRegisterServices services = defaultInvoiceRegisterServices());

    InvoiceRegisterScreen& screen() const { return *m_screen; }

private:
    InvoiceRegisterScreen* m_screen;
};

// Opens the order's register over the window of `context`; with `openEditorAtStart` the editor for a new document
// of the order opens as soon as the register has loaded.
void openOrderInvoices(QWidget* context, AppStore& store, const Order& order, bool openEditorAtStart);

} // namespace tinctoria
