/*
 * Lets the user pick one customer from a list fixed when the dialog is built. A change of the
 * query makes showMatches() rebuild the result rows, and each row carries the position of its
 * customer in m_customers. A click turns that position back into a customer, stores it in m_chosen
 * and accepts the dialog. searchCustomer() waits for the dialog to finish, copies the choice and
 * then disposes of the dialog.
 */
#include "customers/ui/CustomerSearchDelegate.h"

#include "customers/CustomerCardText.h"
#include "customers/CustomerSearch.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

CustomerSearchDelegate::CustomerSearchDelegate(QList<Customer> customers, QWidget* parent)
    : QDialog(parent)
    , m_customers(std::move(customers))
{
    setObjectName(QStringLiteral("customer-search"));
    setWindowTitle(QStringLiteral("Szukaj klienta"));
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("customer-search-back"));
    back->setToolTip(QStringLiteral("Wróć"));
    back->setIcon(appIcon(QStringLiteral("arrow-back"), colors::primary));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    bar->addWidget(back);
    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("customer-search-field"));
    m_query->setPlaceholderText(QStringLiteral("Nazwa, NIP, telefon lub e-mail"));
    bar->addWidget(m_query, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("customer-search-clear"));
    m_clear->setToolTip(QStringLiteral("Wyczyść"));
    m_clear->setIcon(appIcon(QStringLiteral("close"), colors::secondaryText));
    m_clear->setAutoRaise(true);
    m_clear->hide();
    connect(m_clear, &QToolButton::clicked, m_query, &QLineEdit::clear);
    bar->addWidget(m_clear);
    column->addLayout(bar);

    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("customer-search-results"));
    m_results->setIconSize(QSize(28, 28));
    m_results->setWordWrap(true);
    column->addWidget(m_results, 1);
    // Also reacts to the clear button, since QLineEdit::clear() changes the text.
    connect(m_query, &QLineEdit::textChanged, this, &CustomerSearchDelegate::showMatches);
    connect(m_query, &QLineEdit::returnPressed, this, &CustomerSearchDelegate::showMatches);
    connect(m_results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = item->data(Qt::UserRole).toInt();
        // Rejects the position showMatches() stores for an id it can't find. m_customers doesn't
        // change after construction, so other positions stay valid. m_chosen is set before
        // accept(), because searchCustomer() reads it once the dialog has finished.
        if (index >= 0 && index < m_customers.size()) {
            m_chosen = m_customers[index];
            accept();
        }
    });
    if (parent)
        resize(parent->window()->size());
    else
        resize(720, 560);
    // Fills the list for the empty query, before the first keystroke.
    showMatches();
}

QList<Customer> CustomerSearchDelegate::matchingCustomers() const
{
    // The namespace is needed: inside the class the bare name finds this member, which hides the
    // free function of the same name.
    return tinctoria::matchingCustomers(m_customers, m_query->text());
}

void CustomerSearchDelegate::showMatches()
{
    m_clear->setVisible(!m_query->text().isEmpty());
    m_results->clear();
    const QIcon person = appIcon(QStringLiteral("person"), colors::blue);
    const QList<Customer> found = matchingCustomers();
    for (const Customer& customer : found) {
        const QString subtitle = customerSearchSubtitle(customer);
        auto* item = new QListWidgetItem(person, subtitle.isEmpty() ? customer.name
                                                                    : customer.name + QLatin1Char('\n') + subtitle);
        // A row's number is its place among the matches, not in m_customers, so the position is
        // looked up by id. If the only match is the third customer held, its row is 0 but it
        // stores 2. An id not found gives m_customers.size(), which the click handler ignores.
        const auto index = std::find_if(m_customers.cbegin(), m_customers.cend(),
                                        [&](const Customer& held) { return held.id == customer.id; })
                           - m_customers.cbegin();
        item->setData(Qt::UserRole, int(index));
        m_results->addItem(item);
    }
}

// The dialog has no WA_DeleteOnClose, because its choice is read after it closes; deleteLater()
// removes it afterwards. If it was destroyed meanwhile, for instance with its parent, the result
// is none, as it is after the back arrow.
QCoro::Task<std::optional<Customer>> searchCustomer(QWidget* context, QList<Customer> customers)
{
    QPointer<CustomerSearchDelegate> dialog = new CustomerSearchDelegate(std::move(customers), context);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<Customer> chosen = dialog->chosen();
    dialog->deleteLater();
    co_return chosen;
}

} // namespace tinctoria
