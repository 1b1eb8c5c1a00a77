/*
 * Keeps the conditions, sort, saved filters and paging of one order list and carries them between
 * the shared store, the view store and the page that renders them. start() fixes the scope,
 * follows the store and launches the first load. Changes made by the user update memory first,
 * then ask for a render, then save in a detached coroutine. Each coroutine notes the ticket or
 * scope it began with and checks after waiting that the object still lives and still matches. The
 * search texts and colour options are caches filled by const getters.
 */
#include "tracking/OrderListScreenState.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "store/AppStore.h"
#include "tracking/LocalDays.h"
#include "tracking/OrderColourOptions.h"
#include "tracking/OrderCustomerIndex.h"
#include "tracking/OrderCustomerKey.h"
#include "tracking/OrderListView.h"
#include "tracking/OrderListViewStore.h"
#include "tracking/OrderOverdue.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

#include <exception>

namespace tinctoria {

Q_LOGGING_CATEGORY(lcOrderListViews, "tinctoria.tracking.views")

namespace {
const QString loadFailedText = QStringLiteral("Nie odczytano zapisanych filtrów. Możesz nadal filtrować zlecenia.");
const QString saveFailedText =
    QStringLiteral("Filtry działają w tej sesji, ale nie udało się zapisać ich na urządzeniu.");
const QString savedFilterLimitText = QStringLiteral("Możesz zapisać do 50 filtrów. Usuń niepotrzebny filtr.");
} // namespace

OrderListScreenState::OrderListScreenState(AppStore& store, OrderListViewStore& views, bool ownProduction,
                                           QObject* parent)
    : StoreBase(parent)
    , m_store(store)
    , m_views(views)
    , m_ownProduction(ownProduction)
{
}

void OrderListScreenState::start()
{
    // The scope is set before the store is followed, because onStoreChanged() compares against it
    // and would take an empty one for a change of user.
    m_scope = scopeFor(m_store, m_ownProduction);
    m_storeConnection = connect(&m_store, &StoreBase::changed, this, &OrderListScreenState::onStoreChanged);
    startDetached(loadSavedView(), this);
}

QString OrderListScreenState::scopeFor(const AppStore& store, bool ownProduction)
{
    // A missing and an empty company id both give "_local". Company "c1" without a user on the
    // customer list gives "c1|null|false".
    const std::optional<QString>& companyId = store.data().companyId;
    const QString company = companyId && !companyId->isEmpty() ? *companyId : QStringLiteral("_local");
    const QString userId = store.currentUserId();
    const QString user = userId.isEmpty() ? QStringLiteral("null") : userId;
    return company + QLatin1Char('|') + user + QLatin1Char('|')
           + (ownProduction ? QStringLiteral("true") : QStringLiteral("false"));
}

bool OrderListScreenState::canViewPrices() const { return m_store.data().isOwner() || m_store.data().canViewPrices; }

OrderListFilter OrderListScreenState::restrictPaymentFilter(const OrderListFilter& filter) const
{
    if (canViewPrices())
        return filter;
    return filter.copyWith({.payment = OrderPaymentFilter::all});
}

FilteredOrderList OrderListScreenState::orders() const
{
    const WorkshopData& data = m_store.data();
    // A query of nothing but spaces counts as no search, so the search texts are neither built nor
    // refreshed on this path.
    if (m_filter.query.trimmed().isEmpty())
        return filterAndSortOrders(data.orders, canViewPrices(), {}, {}, m_filter, m_ownProduction, m_sort);
    if (m_searchTexts.isEmpty())
        m_searchTexts = OrderSearchTexts(data.orders, data.customers, m_ownProduction);
    else if (!m_searchTexts.isFor(data.orders, data.customers, m_ownProduction))
        m_searchTexts.update(data.orders, data.customers);
    return filterAndSortOrders(data.orders, m_searchTexts, canViewPrices(), m_filter, m_ownProduction, m_sort);
}

int OrderListScreenState::overdueCount() const
{
    // Today is read from the clock at each call, so after midnight the next render counts by the
    // new day.
    return countOverdueOrders(m_store.data().orders, m_ownProduction, LocalDays(Clock::nowUtc()));
}

QStringList OrderListScreenState::colourOptions() const
{
    // Every render asks, a keystroke included; the options change only with the orders or the chosen colour.
    if (!m_colourOptions || m_colourOptions->storeRevision != m_store.revision()
        || m_colourOptions->chosen != m_filter.color)
        m_colourOptions = ColourOptions{m_store.revision(), m_filter.color,
                                        orderColourOptions(m_store.data().orders, m_ownProduction, m_filter)};
    return m_colourOptions->options;
}

OrderFilterSheetInputs OrderListScreenState::filterSheetInputs() const
{
    OrderFilterSheetInputs out;
    const OrderCustomerIndex customers(m_store.data().customers);
    QSet<QString> names;
    for (const Order& order : m_store.data().orders) {
        if (order.isInternal != m_ownProduction)
            continue;
        QString label;
        if (order.isWalkIn())
            label = order.walkInName;
        else if (const Customer* customer = customers.registeredCustomer(order))
            label = customer->name;
        else
            label = order.isInternal ? QStringLiteral("Produkcja własna") : QStringLiteral("Klient jednorazowy");
        // Orders of one customer share a key and insert() replaces the value, so the label from
        // the last such order stays.
        out.customers.insert(orderCustomerKey(order), label);

        const QString acceptedBy = order.acceptedByName.trimmed();
        // Names are compared after trimming, so "A" and "A " give one entry. The set answers the
        // lookup while the list keeps the order.
        if (!acceptedBy.isEmpty() && !names.contains(acceptedBy)) {
            names.insert(acceptedBy);
            out.acceptedByNames.append(acceptedBy);
        }
    }
    return out;
}

void OrderListScreenState::applyFilter(const OrderListFilter& filter, std::optional<OrderListSort> sort)
{
    // Moved before the conditions change, so that a load now running leaves them alone when it
    // ends.
    ++m_filterGeneration;
    m_filter = restrictPaymentFilter(filter);
    if (sort)
        m_sort = *sort;
    m_visibleCount = pageSize;
    if (m_searchText != m_filter.query)
        m_searchText = m_filter.query;
    notify();
    startSave();
}

void OrderListScreenState::applySavedFilter(int index)
{
    // An index outside the list, for example one from a list that has since shrunk, is ignored.
    if (index < 0 || index >= m_savedFilters.size())
        return;
    const SavedOrderFilter saved = m_savedFilters.at(index);
    applyFilter(saved.filter, saved.sort);
}

void OrderListScreenState::deleteSavedFilter(int index)
{
    if (index < 0 || index >= m_savedFilters.size())
        return;
    ++m_filterGeneration;
    m_savedFilters.removeAt(index);
    notify();
    startSave();
}

void OrderListScreenState::showMoreOrders()
{
    // The count grows from 50 to 100, then 150, and may pass the number of orders. It is no part
    // of OrderListView, so nothing is saved.
    m_visibleCount += pageSize;
    notify();
}

QCoro::Task<void> OrderListScreenState::loadSavedView()
{
    // The object may be destroyed while this coroutine waits; the pointer then turns null, while
    // the coroutine's own locals stay usable.
    QPointer<OrderListScreenState> self(this);
    const int ticket = ++m_loadTicket;
    // If the user types during the load and the generation goes from 3 to 4, the comparison after
    // the wait fails and the loaded conditions are dropped.
    const int generation = m_filterGeneration;
    m_loading = true;
    notify();

    // Stays empty when the load throws, which tells a failed load from one that gave the default
    // view.
    std::optional<OrderListView> view;
    try {
        QCoro::Task<OrderListView> load = m_views.load(m_scope);
        view = co_await std::move(load);
    } catch (const std::exception& error) {
        qCWarning(lcOrderListViews) << "order list view not read:" << errorText(error);
    }
    // A newer load, a scope reset or the page's end came in between: this result is stale.
    if (!self || isDisposed() || m_loadTicket != ticket)
        co_return;

    if (view) {
        // Saved filters cannot change during a load ("Zapisz filtr" waits for it), so the loaded ones always
        // apply; the conditions only when the user changed nothing meanwhile.
        m_savedFilters = view->saved;
        if (m_filterGeneration == generation) {
            // The price right may have gone since the view was written, so a loaded payment
            // condition is checked like one chosen on the page.
            m_filter = restrictPaymentFilter(view->filter);
            m_sort = view->sort;
            m_searchText = m_filter.query;
        }
    } else {
        m_message = loadFailedText;
    }
    // Cleared before the remembered save starts, since saveView() would otherwise just postpone it
    // again.
    m_loading = false;
    notify();
    if (m_saveRequested) {
        m_saveRequested = false;
        startSave();
    }
    Q_EMIT viewLoaded();
}

QCoro::Task<bool> OrderListScreenState::saveView()
{
    // Until the load ends the saved filters may still be missing from memory, and writing now
    // would replace those in the file.
    if (m_loading) {
        // Written when the load ends, with the conditions current then.
        m_saveRequested = true;
        co_return false;
    }
    QPointer<OrderListScreenState> self(this);
    const QString scope = m_scope;
    OrderListView view;
    view.sort = m_sort;
    view.filter = restrictPaymentFilter(m_filter);
    view.saved = m_savedFilters;

    bool saved = true;
    try {
        QCoro::Task<void> save = m_views.save(scope, view);
        co_await std::move(save);
    } catch (const std::exception& error) {
        saved = false;
        qCWarning(lcOrderListViews) << "order list view not written:" << errorText(error);
    }
    // The write for the old scope has ended and its result is still returned, but its message does
    // not belong to the page as it is now.
    if (!self || isDisposed() || m_scope != scope)
        co_return saved;
    if (!saved) {
        m_message = saveFailedText;
        notify();
    } else if (m_message) {
        // A successful save also clears the message of an earlier failed load.
        m_message.reset();
        notify();
    }
    co_return saved;
}

QCoro::Task<void> OrderListScreenState::saveCurrentFilter(FilterNamePrompt askName)
{
    if (m_loading)
        co_return;
    // Checked before the prompt, so that nobody names a filter that cannot be kept. With 49 saved
    // filters one more is accepted.
    if (m_savedFilters.size() >= OrderListView::maxSavedFilters) {
        Q_EMIT notice(savedFilterLimitText);
        co_return;
    }
    QPointer<OrderListScreenState> self(this);
    const QString scope = m_scope;
    // Taken before the prompt opens, so the filter holds the conditions it was asked for even if
    // the page changes while the user types a name.
    const OrderListFilter filter = restrictPaymentFilter(m_filter);
    const OrderListSort sort = m_sort;
    QStringList names;
    for (const SavedOrderFilter& saved : std::as_const(m_savedFilters))
        names.append(saved.name);

    QCoro::Task<std::optional<QString>> asking = askName(names);
    const std::optional<QString> name = co_await std::move(asking);
    // After a cancelled prompt or a change of user or company nothing is added, so one user's
    // filter does not land in another's list.
    if (!name || !self || isDisposed() || m_scope != scope)
        co_return;

    ++m_filterGeneration;
    m_savedFilters.append(SavedOrderFilter{*name, filter, sort});
    notify();
    QCoro::Task<bool> saving = saveView();
    const bool saved = co_await std::move(saving);
    // A failed write gives no notice here; saveView() has set its message, and the filter stays in
    // the list for this session.
    if (saved && self && !isDisposed() && m_scope == scope)
        Q_EMIT notice(QStringLiteral("Zapisano filtr „") + *name + QStringLiteral("”."));
}

void OrderListScreenState::disposeResources()
{
    // A load still running must not touch the page any more.
    ++m_loadTicket;
    disconnect(m_storeConnection);
    m_searchTexts = OrderSearchTexts();
}

void OrderListScreenState::onStoreChanged()
{
    if (isDisposed())
        return;
    // The store may have changed its lists in place, so the search texts are brought up to date now, only for the
    // orders that changed, rather than at the next keystroke. A page renders after this (it follows the store later).
    if (!m_searchTexts.isEmpty())
        m_searchTexts.update(m_store.data().orders, m_store.data().customers);
    // Another user or company is current now. The reset comes before the payment check below,
    // which then sees the default filter.
    if (scopeFor(m_store, m_ownProduction) != m_scope)
        reset();
    // A price right withdrawn meanwhile takes a payment condition away at once.
    const OrderListFilter restricted = restrictPaymentFilter(m_filter);
    // Listeners are told just when a condition was really dropped. The file keeps it until the
    // next save writes the restricted filter.
    if (restricted != m_filter) {
        m_filter = restricted;
        notify();
    }
}

void OrderListScreenState::reset()
{
    // Set first, because loadSavedView() below reads the file of m_scope. Its new ticket also
    // makes a load still running for the old scope stale.
    m_scope = scopeFor(m_store, m_ownProduction);
    ++m_filterGeneration;
    m_filter = OrderListFilter();
    m_sort = OrderListSort::newest;
    m_savedFilters.clear();
    m_searchText.clear();
    m_message.reset();
    // A save remembered for the old scope must not be made for the new one.
    m_saveRequested = false;
    m_visibleCount = pageSize;
    notify();
    startDetached(loadSavedView(), this);
}

// The result is dropped here; a failure reaches the user through m_message.
void OrderListScreenState::startSave() { startDetached(saveView(), this); }

} // namespace tinctoria
