#pragma once

#include "orders/ui/ContactServices.h"
#include "records/Order.h"
#include "tracking/OrderListFilter.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>

class QAbstractScrollArea;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class CardColumn;
class EmptyStateView;
class WrapLayout;
class OrderCard;
class OrderCardActions;
class OrderListScreenState;
class OrderListViewStore;
class PageLayout;

struct OrderListScreenServices {
    // The process's one store of list views; the page makes its own when none is given.
    std::shared_ptr<OrderListViewStore> views;
    ContactServices contact;
};

// The page on which a workshop finds and follows its orders: "Zlecenia" with the customer orders, or, with
// `ownProduction`, "Produkcja własna" with the workshop's internal work. Search, date chips, sort, stage and colour,
// the "Własne filtry" sheet, saved filters, and the matching orders as cards, 50 at a time.
//
// Only the cards of the rows shown exist, and only those near the view are built; after a change in the store only the
// cards whose order (or the member's rights) changed are built again. The dialogs this page starts but other parts of
// the program provide (the new-order editor, templates, the own-production entry, the deadlines panel, the QR scanner,
// the paint demand and the work-organisation menu) are asked for through the signals below, and the card actions
// through cardActions().
class OrderListScreen : public QWidget {
    Q_OBJECT
public:
    OrderListScreen(AppStore& store, bool ownProduction, OrderListScreenServices services, QWidget* parent = nullptr);
    ~OrderListScreen() override;

    bool ownProduction() const noexcept { return m_ownProduction; }
    OrderListScreenState& state() const noexcept { return *m_state; }
    // Every card of this page asks for its actions here.
    OrderCardActions* cardActions() const noexcept { return m_cardActions; }
    // The cards shown now, in list order.
    QList<OrderCard*> cards() const { return m_cards; }
    // "Organizacja pracy", under which its menu opens.
    QPushButton* organisationButton() const noexcept { return m_organisation; }

    // "Nowe zlecenie": makes sure a customer exists first, then asks for the new-order editor.
    QCoro::Task<void> startNewOrder();
    // "Własne filtry".
    QCoro::Task<void> openAdvancedFilters();

Q_SIGNALS:
    // Open the new-order editor without a template (the customers are there by now).
    void newOrderRequested();
    // "Z szablonu": the template picker, then the new-order editor with the chosen template.
    void templatePickerRequested();
    // "Dodaj produkcję": the own-production entry.
    void ownProductionEntryRequested();
    // "Terminy i odbiory": the deadlines panel.
    void deadlinesPanelRequested();
    // "Brakujące farby": the paint demand page.
    void paintDemandRequested();
    // "Skanuj QR": the scanner, then the order it names.
    void qrScanRequested();
    // "Organizacja pracy", with every order that passes the filter now, in list order.
    void workOrganisationRequested(const QList<tinctoria::Order>& orders);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeaderActions();
    QWidget* buildBody();
    void render();
    void renderIfChanged();
    void renderHeader();
    void renderFilters();
    void renderSavedFilters();
    void renderCards();
    void applyQuery(const QString& text);
    // The cards are built as they come near the view; the others wait as empty cards.
    void buildCardsNearView();
    QAbstractScrollArea* scrollArea() const;

    AppStore& m_store;
    const bool m_ownProduction;
    OrderListScreenServices m_services;
    OrderListScreenState* m_state;
    OrderCardActions* m_cardActions;
    PageLayout* m_page = nullptr;

    QPushButton* m_template = nullptr;
    QPushButton* m_paints = nullptr;
    QPushButton* m_deadlines = nullptr;
    QLabel* m_deadlinesBadge = nullptr;
    QPushButton* m_primary = nullptr;
    QPushButton* m_organisation = nullptr;

    EmptyStateView* m_kindEmpty = nullptr;
    QWidget* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QList<QPushButton*> m_chips;
    QBoxLayout* m_selectorRow = nullptr;
    QComboBox* m_sort = nullptr;
    QComboBox* m_stage = nullptr;
    QComboBox* m_colour = nullptr;
    QStringList m_colourOptions;
    QPushButton* m_advanced = nullptr;
    QPushButton* m_saveFilter = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_savedCaption = nullptr;
    QWidget* m_saved = nullptr;
    WrapLayout* m_savedFlow = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_summary = nullptr;
    CardColumn* m_cardBox = nullptr;
    EmptyStateView* m_noMatch = nullptr;
    QPushButton* m_more = nullptr;
    QList<OrderCard*> m_cards;
    bool m_rendered = false;
    // What the last render showed, as the revisions of the state and the store.
    quint64 m_renderedStateRevision = 0;
    quint64 m_renderedStoreRevision = 0;
};

// The page of the main shell: "Zlecenia" (false) or "Produkcja własna" (true).
QWidget* createOrderListPage(AppStore& store, bool ownProduction, OrderListScreenServices services, QWidget* parent);

} // namespace tinctoria
