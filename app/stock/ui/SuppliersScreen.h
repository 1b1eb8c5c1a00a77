#pragma once
// "Dostawcy": the workshop's other suppliers by category, found by a search text and reached by phone, text
// message, e-mail or web site; adding, editing and deleting firms. Rebuilt from the store whenever it changes.

#include "records/WorkshopSupplier.h"
#include "stock/SupplierContactLink.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class EmptyStateView;
class PageLayout;
class WorkshopSupplierCard;

class SuppliersScreen : public QWidget {
    Q_OBJECT
public:
    // `openUrl` hands a link to the system (true when it opened); missing, every contact reports that it failed.
    SuppliersScreen(AppStore& store, std::function<bool(const QUrl&)> openUrl, QWidget* parent = nullptr);

    QString categoryFilter() const { return m_category; }
    // The firms the list holds now (the cards in view are its first ones).
    const QList<WorkshopSupplier>& listed() const noexcept { return m_listed; }
    // The cards in view, in list order.
    QList<WorkshopSupplierCard*> shownCards() const;

    // Cards made at a time: a screenful of a full-height window, as every card shown costs its text's layout on each
    // search; more follow as the user scrolls towards the end of the list or the window grows.
    static constexpr int cardsPerStep = 6;

private:
    void render(bool keepScrolledCards);
    void showCards(int count);
    WorkshopSupplierCard* cardAt(int index);
    void contact(const QString& value, SupplierContactScheme scheme);
    QCoro::Task<void> deleteWithConfirmation(WorkshopSupplier supplier);

    AppStore& m_store;
    std::function<bool(const QUrl&)> m_openUrl;
    QString m_category;
    QString m_search;
    QList<WorkshopSupplier> m_listed;
    // The store's list the haystacks were made of, held to tell when it changed.
    QList<WorkshopSupplier> m_searchedFirms;
    QStringList m_haystacks;
    int m_shown = 0;
    PageLayout* m_page;
    QLineEdit* m_searchField;
    QButtonGroup* m_chips;
    EmptyStateView* m_empty;
    QWidget* m_cardsBox;
    QVBoxLayout* m_cardsColumn;
    QList<WorkshopSupplierCard*> m_cards;
};

} // namespace tinctoria
