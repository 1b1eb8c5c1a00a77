/*
 * Shows a customer's orders with totals in a dialog. The constructor picks the orders from the
 * store, counts them and builds all widgets at once, so the dialog is a snapshot that does not
 * follow later changes of the store. showCustomerDetails opens it and lets the caller await its
 * closing.
 */
#include "customers/ui/CustomerDetailsDialog.h"

#include "base/MoneyUnits.h"
#include "customers/CustomerCardText.h"
#include "customers/CustomerPriceVisibility.h"
#include "customers/ProfitabilitySummary.h"
#include "customers/ui/CustomerProfitabilityLine.h"
#include "shell/ui/DialogFrame.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// A fresh line for each call, because a widget can stand in a layout only once. The parent owns
// it.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #DBE0E4;"));
    return line;
}

// The name becomes the object name, by which the label can be found; it is not shown.
QLabel* textLine(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QWidget* orderRow(const Order& order, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("customer-order-") + order.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 8, 4, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* number = new QLabel(order.number, row);
    number->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(number);
    // Number formatting here ignores the locale: an area of 12.5 reads "12.50 m²".
    auto* subtitle = new QLabel(
        order.itemName + QStringLiteral(" • ") + QString::number(order.areaM2, 'f', 2) + QStringLiteral(" m²"), row);
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    // Here label is a function that gives the status text; a local variable of that name, as in
    // textLine, would hide it.
    auto* chip = new QLabel(label(order.status), row);
    chip->setObjectName(QStringLiteral("customer-order-status"));
    chip->setStyleSheet(QStringLiteral("border: 1px solid #DBE0E4; border-radius: 6px; padding: 3px 8px;"));
    layout->addWidget(chip, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

CustomerDetailsDialog::CustomerDetailsDialog(const AppStore& store, const Customer& customer, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("customer-details"));
    const QList<Order> orders = ordersOfCustomer(store.data().orders, customer.id);
    qint64 turnover = 0;
    int open = 0;
    for (const Order& order : orders) {
        // Turnover takes in every order, open and internal ones too, while the summary below
        // counts only collected orders that are not internal. With 100.00 collected and 50.00
        // open, turnover is 150.00 and the summary's revenue 100.00.
        turnover += moneyToMinorUnits(order.revenueGross);
        if (order.status != OrderStatus::collected)
            ++open;
    }
    const ProfitabilitySummary summary = ProfitabilitySummary::of(orders);
    // Asked once, so the turnover, the profitability line and the costs are shown or hidden
    // together.
    const bool prices = customerPricesVisible(store);

    auto* frame = new DialogFrame(this, customer.name, 560);
    frame->title()->setObjectName(QStringLiteral("customer-details-title"));
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();

    // Without orders there is only this one sentence: NIP, address and totals are left out as
    // well.
    if (orders.isEmpty()) {
        column->addWidget(textLine(QStringLiteral("customer-details-empty"),
                                   QStringLiteral("Ten klient nie ma jeszcze zleceń."), content));
        column->addStretch(1);
    } else {
        // A missing NIP is spelled out as "brak", whereas a missing address gets no line.
        column->addWidget(textLine(
            QStringLiteral("customer-details-nip"),
            QStringLiteral("NIP: ") + (customer.taxId.isEmpty() ? QStringLiteral("brak") : customer.taxId), content));
        if (!customer.address.isEmpty())
            column->addWidget(textLine(QStringLiteral("customer-details-address"), customer.address, content));
        // Each arg call fills the lowest placeholder left, so the total must come before the open
        // count: three orders with one open give "3 zleceń • 1 otwartych".
        QString counts = QStringLiteral("%1 zleceń • %2 otwartych").arg(orders.size()).arg(open);
        if (prices)
            counts += QStringLiteral(" • obrót ") + plainAmount(turnover) + QStringLiteral(" zł");
        column->addWidget(textLine(QStringLiteral("customer-details-counts"), counts, content));
        if (prices) {
            column->addWidget(new CustomerProfitabilityLine(summary, content));
            // These are the costs of the summary, so they belong to the profit in the line above
            // and not to the turnover.
            column->addWidget(textLine(QStringLiteral("customer-details-costs"),
                                       QStringLiteral("Koszty odebranych zleceń: ") + plainAmount(summary.costsGrosze)
                                           + QStringLiteral(" zł"),
                                       content));
        }
        column->addWidget(divider(content));
        auto* list = new QWidget(content);
        list->setObjectName(QStringLiteral("customer-details-orders"));
        auto* rows = new QVBoxLayout(list);
        // The rows bring their own margins, so the list adds none.
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (qsizetype i = 0; i < orders.size(); ++i) {
            // Dividers go only between rows: three orders get two.
            if (i > 0)
                rows->addWidget(divider(list));
            rows->addWidget(orderRow(orders[i], list));
        }
        column->addWidget(list);
        // Takes up the spare height, so the content stays at the top when there are few rows.
        column->addStretch(1);
    }

    // Added after both branches, so the dialog can be closed with or without orders.
    frame->addClose(QStringLiteral("customer-details-close"));
}

// The customer is taken by value because a coroutine keeps its parameters across the suspension,
// and a reference could dangle by then. The store is a reference, but it is read only while the
// dialog is built, before the first suspension.
QCoro::Task<void> showCustomerDetails(QWidget* context, const AppStore& store, Customer customer)
{
    QPointer<CustomerDetailsDialog> dialog = new CustomerDetailsDialog(store, customer, context);
    // Closing the dialog deletes it, so the coroutine must not use it after the await; the
    // QPointer turns null then. If the context is destroyed first, it deletes the dialog as its
    // parent.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Unlike exec, open returns at once and runs no nested event loop; the waiting is done by the
    // await below.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    // Resumes when the dialog finishes, however it was closed; the result code is dropped.
    co_await std::move(finished);
}

} // namespace tinctoria
