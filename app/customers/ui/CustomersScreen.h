#pragma once

#include "records/Customer.h"

#include <QCoroTask>
#include <QWidget>

class QGridLayout;
class QPushButton;
class QToolButton;

namespace tinctoria {

class AppStore;
class EmptyStateView;
class PageLayout;

// The "Klienci" page: every customer as a card, with search, adding, editing, deleting and each customer's order
// history. Rebuilt from the store whenever it changes.
class CustomersScreen : public QWidget {
    Q_OBJECT
public:
    explicit CustomersScreen(AppStore& store, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    int columnCount() const;
    QCoro::Task<void> openSearch();
    QCoro::Task<void> deleteCustomerWithConfirmation(Customer customer);

    AppStore& m_store;
    PageLayout* m_page;
    QToolButton* m_search;
    QPushButton* m_add;
    EmptyStateView* m_empty;
    QWidget* m_cards;
    QGridLayout* m_grid;
    int m_columns = 0;
};

} // namespace tinctoria
