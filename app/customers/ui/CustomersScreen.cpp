/*
 * Shows the store's customers as a grid of cards and starts the dialogs that act on them. render()
 * rebuilds the grid from the store, and it runs at construction, on AppStore::changed and when a
 * resize alters the number of columns. Buttons and card signals start coroutines detached from the
 * click; those that go on working with the screen after a wait first check that it still exists.
 * Cards can be replaced while a dialog is open, so the handlers work with copies of the customer.
 */
#include "customers/ui/CustomersScreen.h"

#include "base/StartDetached.h"
#include "customers/CustomerCardText.h"
#include "customers/CustomerEditorForm.h"
#include "customers/CustomerPriceVisibility.h"
#include "customers/ProfitabilitySummary.h"
#include "customers/ui/CustomerCard.h"
#include "customers/ui/CustomerDetailsDialog.h"
#include "customers/ui/CustomerEditorDialog.h"
#include "customers/ui/CustomerSearchDelegate.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

constexpr int cardGap = 16;

} // namespace

CustomersScreen::CustomersScreen(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("customers-screen"));
    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    m_search = new QToolButton(actions);
    m_search->setObjectName(QStringLiteral("customers-search"));
    m_search->setToolTip(QStringLiteral("Szukaj klienta"));
    m_search->setIcon(appIcon(QStringLiteral("search"), colors::primary));
    m_search->setIconSize(QSize(20, 20));
    m_search->setFixedSize(40, 40);
    m_search->setStyleSheet(QStringLiteral("QToolButton { background: #E3EAFB; border: none; border-radius: 20px; }"
                                           "QToolButton:hover { background: #CFDBF7; }"));
    actionRow->addWidget(m_search);
    m_add = new QPushButton(appIcon(QStringLiteral("person-add"), Qt::white), QStringLiteral("Dodaj"), actions);
    m_add->setObjectName(QStringLiteral("customers-add"));
    m_add->setProperty("variant", QStringLiteral("filled"));
    actionRow->addWidget(m_add);

    auto* body = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_empty = new EmptyStateView(QStringLiteral("people"),
                                 QStringLiteral("Dodaj pierwszego klienta, aby utworzyć zlecenie."), body);
    bodyColumn->addWidget(m_empty);
    m_cards = new QWidget(body);
    m_cards->setObjectName(QStringLiteral("customers-cards"));
    m_grid = new QGridLayout(m_cards);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(cardGap);
    // Keeps the cards together at the top left; without it the grid would spread them over spare
    // space.
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bodyColumn->addWidget(m_cards);
    bodyColumn->addStretch(1);

    m_page = new PageLayout(QStringLiteral("Klienci"), QStringLiteral("Kontakty i historia współpracy z lakiernią."),
                            body, actions, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    connect(m_add, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> editor = showCustomerEditor(this, m_store, std::nullopt);
        startDetached(std::move(editor), this);
    });
    connect(m_search, &QToolButton::clicked, this, [this] {
        QCoro::Task<void> search = openSearch();
        startDetached(std::move(search), this);
    });
    connect(&m_store, &AppStore::changed, this, &CustomersScreen::render);
    render();
}

// n cards need n widths and n - 1 gaps, so one gap is added before dividing by width plus gap.
// With 948 pixels available and cards of, say, 300, (948 + 16) / 316 gives 3, and 3 * 300 + 2 * 16
// = 932 fits. The result is at least 1 even in a very narrow window, which also keeps render()
// from dividing by zero.
int CustomersScreen::columnCount() const
{
    // From the page's own width rather than the column's, which the layout sets only later in this resize.
    const int margin = width() >= PageLayout::wideFrom ? 32 : 16;
    // Room for a scroll bar is taken off whether or not one shows, so its appearance can't change
    // the column count.
    const int scrollBar = 12;
    const int available = std::min(width(), PageLayout::maxContentWidth) - 2 * margin - scrollBar;
    return std::max(1, (available + cardGap) / (CustomerCard::cardWidth + cardGap));
}

// Rebuilds the cards only when the column count changes, not for each step of a resize.
void CustomersScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (columnCount() != m_columns)
        render();
}

// Discards the old cards and creates new ones, so nothing kept only in a card survives a change of
// the store. Either the empty state or the grid is visible, never both.
void CustomersScreen::render()
{
    const WorkshopData& data = m_store.data();
    const bool mayManage = m_store.mayManageCustomers();
    const bool prices = customerPricesVisible(m_store);
    m_add->setEnabled(mayManage);
    m_empty->setVisible(data.customers.isEmpty());
    m_cards->setVisible(!data.customers.isEmpty());

    // takeAt() hands the layout item to the caller, who must delete it, while the widget it points
    // to is separate. Widgets go through deleteLater(), as a card may still be handling the event
    // that led to this rebuild.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // Stored before the cards are placed, since the placement below and the comparison in
    // resizeEvent() both use it.
    m_columns = columnCount();
    int index = 0;
    for (const Customer& customer : data.customers) {
        const QList<Order> orders = ordersOfCustomer(data.orders, customer.id);
        // Stays empty when prices are hidden, so the card receives no figures at all.
        std::optional<ProfitabilitySummary> profitability;
        if (prices)
            profitability = ProfitabilitySummary::of(orders);
        auto* card = new CustomerCard(customer, int(orders.size()), profitability, mayManage, m_cards);
        // Captures a copy of the customer, because `customer` refers into the store's data and may
        // not outlast this render().
        connect(card, &CustomerCard::editRequested, this, [this, customer] {
            QCoro::Task<void> editor = showCustomerEditor(this, m_store, customer);
            startDetached(std::move(editor), this);
        });
        connect(card, &CustomerCard::historyRequested, this, [this, customer] {
            QCoro::Task<void> details = showCustomerDetails(this, m_store, customer);
            startDetached(std::move(details), this);
        });
        connect(card, &CustomerCard::deleteRequested, this, [this, customer] {
            QCoro::Task<void> removal = deleteCustomerWithConfirmation(customer);
            startDetached(std::move(removal), this);
        });
        // Fills row by row: with 3 columns the fifth card, index 4, goes to row 1, column 1.
        m_grid->addWidget(card, index / m_columns, index % m_columns, Qt::AlignTop);
        ++index;
    }
}

// The search works on the customers of the moment it opened. Its choice is dropped if the screen
// was destroyed or hidden meanwhile, so no details open over another page.
QCoro::Task<void> CustomersScreen::openSearch()
{
    QPointer<CustomersScreen> self = this;
    QCoro::Task<std::optional<Customer>> search = searchCustomer(this, m_store.data().customers);
    const std::optional<Customer> chosen = co_await std::move(search);
    if (!self || !chosen || !isVisible())
        co_return;
    QCoro::Task<void> details = showCustomerDetails(this, m_store, *chosen);
    co_await std::move(details);
}

// Takes the customer by value, since the coroutine can outlive the card whose handler started it.
// A customer whose orders forbid deletion is refused with a message before any question is asked.
QCoro::Task<void> CustomersScreen::deleteCustomerWithConfirmation(Customer customer)
{
    const int orderCount = int(ordersOfCustomer(m_store.data().orders, customer.id).size());
    if (const std::optional<QString> blocked = customerDeleteBlockedText(orderCount)) {
        showSnackBar(this, *blocked);
        co_return;
    }
    QPointer<CustomersScreen> self = this;
    QCoro::Task<bool> asking = askToConfirm(
        new ConfirmDialog(this, QStringLiteral("customer-delete-confirmation"), QStringLiteral("Usunąć klienta?"),
                          QStringLiteral("Klient „%1” zostanie usunięty.").arg(customer.name)));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    QCoro::Task<std::optional<QString>> removal = m_store.deleteCustomer(customer);
    const std::optional<QString> error = co_await std::move(removal);
    // Checked again because the screen can vanish during this second wait as well. Success shows
    // no message, and the grid is not redrawn from here.
    if (self && error && self->isVisible())
        showSnackBar(this, *error);
}

} // namespace tinctoria
