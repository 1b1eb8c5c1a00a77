/*
 * Shows the invoice register of a single order as a dialog over the caller's window. The
 * constructor passes the order, store and services on to an InvoiceRegisterScreen, which takes all
 * the spare height above a close button. openOrderInvoices sizes the page to the window and opens
 * it without waiting for a result.
 */
#include "register/ui/OrderInvoicesPage.h"

#include "register/ui/InvoiceRegisterScreen.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

OrderInvoicesPage::OrderInvoicesPage(AppStore& store, Order order, bool openEditorAtStart, QWidget* parent,
                                     InvoiceRegisterServices services)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("order-invoices"));
    // Reads the number before the order is moved into the screen below; after the move it could be
    // empty.
    setWindowTitle(QStringLiteral("Faktury · ") + order.number);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    m_screen = new InvoiceRegisterScreen(store, std::move(order), openEditorAtStart, std::move(services), this);
    column->addWidget(m_screen, 1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("order-invoices-close"));
    close->setProperty("variant", QStringLiteral("text"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);
}

void openOrderInvoices(QWidget* context, AppStore& store, const Order& order, bool openEditorAtStart)
{
    if (!context)
        return;
    QWidget* window = context->window();
    auto* page = new OrderInvoicesPage(store, order, openEditorAtStart, window);
    // open() returns at once, so the page outlives this function; without this attribute closed
    // pages would pile up as children of the window.
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->resize(window->size());
    page->open();
}

} // namespace tinctoria
