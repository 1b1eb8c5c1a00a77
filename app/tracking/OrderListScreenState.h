#pragma once

#include "records/NamedEnums.h"
#include "store/StoreBase.h"
#include "tracking/FilteredOrderList.h"
#include "tracking/OrderListFilter.h"
#include "tracking/OrderSearchText.h"
#include "tracking/SavedOrderFilter.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria {

class AppStore;
class OrderListViewStore;

// What the "Własne filtry" sheet offers to choose from on one order list.
struct OrderFilterSheetInputs {
    QMap<QString, QString> customers; // orderCustomerKey → label
    QStringList acceptedByNames;      // in order of first appearance
};

// The state of one order list page ("Zlecenia" or "Produkcja własna") apart from its widgets: the conditions, the
// sort, the saved filters, the paging, and the protocol that keeps them in the user's view file.
//
// Loading and saving overlap with the user's typing, so three counters decide which late results still count:
// every load takes a ticket and only the latest ticket's load applies anything (disposal takes one too); the filter
// generation moves with every change the user makes, and a load applies its conditions only when nothing changed
// while it ran; a save asked for during a load is remembered and made once, with the conditions then current, when
// the load ends.
//
// changed() asks the page to render again; notice() asks it to show a short notice.
class OrderListScreenState : public StoreBase {
    Q_OBJECT
public:
    static constexpr int pageSize = 50;

    // Asks the user to name a filter (the names already taken are given); none when cancelled.
    using FilterNamePrompt = std::function<QCoro::Task<std::optional<QString>>(QStringList existingNames)>;

    // Both the store and the view store must outlive the state (the view store serves the whole process).
    OrderListScreenState(AppStore& store, OrderListViewStore& views, bool ownProduction, QObject* parent = nullptr);

    // Set-up: computes the scope, follows the store and starts loading the saved view.
    void start();

    // The scope of the page's view file: "<company id or _local>|<user id or null>|<true for own production>".
    static QString scopeFor(const AppStore& store, bool ownProduction);

    bool ownProduction() const noexcept { return m_ownProduction; }
    const QString& scope() const noexcept { return m_scope; }
    const OrderListFilter& filter() const noexcept { return m_filter; }
    OrderListSort sort() const noexcept { return m_sort; }
    const QList<SavedOrderFilter>& savedFilters() const noexcept { return m_savedFilters; }
    // The text the search field shows; follows the filter's query when a filter is applied or loaded.
    const QString& searchText() const noexcept { return m_searchText; }
    int visibleCount() const noexcept { return m_visibleCount; }
    int filterGeneration() const noexcept { return m_filterGeneration; }
    int loadTicket() const noexcept { return m_loadTicket; }
    bool loading() const noexcept { return m_loading; }
    bool saveRequested() const noexcept { return m_saveRequested; }
    // The last problem with the view file, shown under the filters.
    const std::optional<QString>& message() const noexcept { return m_message; }

    // The owner, or a member with the right to see prices.
    bool canViewPrices() const;
    // Without the price right a payment condition is dropped, wherever it came from.
    OrderListFilter restrictPaymentFilter(const OrderListFilter& filter) const;

    // The page's orders now, in list order, with their count and area. The orders' search texts are prepared at the
    // first search and kept; each change of the store remakes the texts of the orders it changed.
    FilteredOrderList orders() const;
    // The number on the "Opóźnione" chip.
    int overdueCount() const;
    // The entries of the "Kolor" selector.
    QStringList colourOptions() const;
    // The choices of the "Własne filtry" sheet, from the orders of this page's kind.
    OrderFilterSheetInputs filterSheetInputs() const;

    // A change of conditions or sort made on the page: paging starts again and the view is saved.
    void applyFilter(const OrderListFilter& filter, std::optional<OrderListSort> sort = std::nullopt);
    void applySavedFilter(int index);
    void deleteSavedFilter(int index);
    // "Pokaż kolejne zlecenia".
    void showMoreOrders();

    QCoro::Task<void> loadSavedView();
    // True when the view reached the file now; false when it failed or waits for a running load.
    QCoro::Task<bool> saveView();
    // "Zapisz filtr": names the current conditions and sort and keeps them among the saved filters.
    QCoro::Task<void> saveCurrentFilter(FilterNamePrompt askName);

Q_SIGNALS:
    void notice(const QString& text);
    // A load of the saved view has ended (applied, or failed with its message), emitted at once rather than at the
    // end of the turn like changed(), so that a page can show the view in the very next frame.
    void viewLoaded();

protected:
    void disposeResources() override;

private:
    void onStoreChanged();
    void reset();
    void startSave();

    AppStore& m_store;
    OrderListViewStore& m_views;
    const bool m_ownProduction;
    QString m_scope;
    OrderListFilter m_filter;
    OrderListSort m_sort = OrderListSort::newest;
    QList<SavedOrderFilter> m_savedFilters;
    QString m_searchText;
    int m_visibleCount = pageSize;
    int m_filterGeneration = 0;
    int m_loadTicket = 0;
    bool m_loading = false;
    bool m_saveRequested = false;
    std::optional<QString> m_message;
    QMetaObject::Connection m_storeConnection;
    // Made at the first search, kept between keystrokes and brought up to date at every change of the store.
    mutable OrderSearchTexts m_searchTexts;
    // The colour selector's entries as last made, with the store's revision and the chosen colour they were made for.
    struct ColourOptions {
        quint64 storeRevision = 0;
        std::optional<QString> chosen;
        QStringList options;
    };
    mutable std::optional<ColourOptions> m_colourOptions;
};

} // namespace tinctoria
