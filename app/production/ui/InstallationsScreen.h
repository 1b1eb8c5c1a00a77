#pragma once

#include "production/InstallationList.h"
#include "records/InstallationAppointment.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class InstallationCard;
class PageLayout;

// The "Montaże" page: the installation appointments of the own-production orders with search, filters, counts, the
// device's unsent changes and the comparison of a conflicting change with the server's copy. Renders on every change
// of the central store and of the installation store.
class InstallationsScreen : public QWidget {
    Q_OBJECT
public:
    // Cards shown at first (a screenful) and added by scrolling to the end or by "Pokaż kolejne montaże", so a long
    // list costs only what is on screen.
    static constexpr int cardsPerPage = 6;

    // `openOwnProduction` opens the "Produkcja własna" page through the shell.
    InstallationsScreen(AppStore& store, std::function<void()> openOwnProduction, QWidget* parent = nullptr);

    const InstallationListFilter& filter() const noexcept { return m_filter; }
    const InstallationListView& view() const noexcept { return m_view; }

    // "Porównaj z serwerem" for the local appointment.
    QCoro::Task<void> compareWithServer(InstallationAppointment local);

private:
    void render();
    void renderCards();
    InstallationCard* cardAt(qsizetype index);
    void setFilterKey(const QString& key);

    AppStore& m_store;
    std::function<void()> m_openOwnProduction;
    InstallationListFilter m_filter;
    InstallationListView m_view;
    QList<Order> m_orders;
    QHash<QString, const Order*> m_ordersById;
    int m_cardLimit = cardsPerPage;

    QLabel* m_noAccess;
    PageLayout* m_page;
    QPushButton* m_new;
    QPushButton* m_refresh;
    QProgressBar* m_progress;
    QLabel* m_pending;
    QLabel* m_syncMessage;
    QLineEdit* m_search;
    QButtonGroup* m_chips;
    QPushButton* m_today;
    QLabel* m_summary;
    QLabel* m_empty;
    QWidget* m_cards;
    QVBoxLayout* m_cardColumn;
    // The cards made so far, filled again in list order at every render; those past the list are hidden.
    QList<InstallationCard*> m_cardWidgets;
    QPushButton* m_more;
};

} // namespace tinctoria
