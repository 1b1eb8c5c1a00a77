#pragma once
// "Co blokuje zlecenia?": every order the member may see that needs attention, with its reasons, soonest due first,
// searchable by number, item and reason. Recomputed from the store at each of its changes; cards are made a step at
// a time as the list is scrolled.

#include "orders/ui/workorg/WorkOrganizationServices.h"
#include "shell/ui/OverlayPage.h"
#include "tracking/ReleaseReview.h"

#include <QCoroTask>
#include <QList>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tinctoria {

class AppStore;
class SteppedCardList;

class ReleaseReviewScreen : public OverlayPage {
    Q_OBJECT
public:
    // A screenful; more come as the list is scrolled.
    static constexpr int cardsPerStep = 6;

    ReleaseReviewScreen(AppStore& store, WorkOrganizationServices services, QWidget* window);

    // The entries under the current search, in list order.
    const QList<const ReleaseReviewEntry*>& shown() const noexcept { return m_shown; }
    // "Otwórz zlecenie" of the order: its card in a dialog, until it closes.
    QCoro::Task<void> openOrder(QString orderId);

private:
    class Card;
    void render();
    void renderCards();
    Card* makeCard(QWidget* parent);

    AppStore& m_store;
    WorkOrganizationServices m_services;
    ReleaseReviewList m_list;
    QList<const ReleaseReviewEntry*> m_shown;
    QLabel* m_noAccess;
    QWidget* m_content;
    QToolButton* m_sync;
    QToolButton* m_rules;
    QLabel* m_count;
    QLineEdit* m_search;
    QLabel* m_empty;
    SteppedCardList* m_cards;
};

} // namespace tinctoria
