#pragma once
// Menu page 16: "Zadania zespołu" for a member who manages the team (every order they may see, or only their own
// assignments), "Moje zadania" for anyone else (the orders assigned to them). Soonest due first; stage chips and a
// search narrow the list. Cards are made a step at a time as the list is scrolled.

#include "orders/ui/ContactServices.h"
#include "orders/ui/card/OrderCardDialog.h"
#include "production/TeamTaskList.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace tinctoria {

class AppStore;
class PageLayout;
class SteppedCardList;
class TeamTaskCard;

class TeamTasksScreen : public QWidget {
    Q_OBJECT
public:
    // A screenful; more come as the list is scrolled.
    static constexpr int cardsPerStep = 6;

    TeamTasksScreen(AppStore& store, ContactServices contact, OrderCardActionsWiring wiring, QWidget* parent = nullptr);

    const TeamTaskFilter& filter() const noexcept { return m_filter; }
    // The tasks under the filter now, in list order.
    const QList<const Order*>& tasks() const noexcept { return m_tasks; }

    // The buttons of a task: the work organisation, the order's card and the assign sheet, each until it closes.
    QCoro::Task<void> organiseWork(QString orderId);
    QCoro::Task<void> openOrder(QString orderId);
    QCoro::Task<void> assign(QString orderId);

private:
    void render();
    void renderTasks();
    TeamTaskCard* makeCard(QWidget* parent);

    AppStore& m_store;
    ContactServices m_contact;
    OrderCardActionsWiring m_wiring;
    TeamTaskFilter m_filter;
    TeamTaskList m_list;
    QList<const Order*> m_tasks;
    QSet<QString> m_openScopes;
    PageLayout* m_page;
    QCheckBox* m_onlyMine;
    QLineEdit* m_search;
    QButtonGroup* m_chips;
    QLabel* m_count;
    QLabel* m_empty;
    SteppedCardList* m_cards;
};

} // namespace tinctoria
