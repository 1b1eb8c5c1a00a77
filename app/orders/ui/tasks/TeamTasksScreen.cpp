/*
 * Lists the orders a member has to work on, narrowed by a search, a status chip and, for managers,
 * an only-mine box. Two passes feed the page: render() rebuilds m_list when the store changes,
 * then renderTasks() filters it into m_tasks and fills the cards. A filter change or a grown list
 * needs only the second pass. Card buttons start coroutines that work from the order id, because
 * the store may have changed since the card was filled. Unfolded scopes are remembered here by
 * order id, as a card can be given another order.
 */
#include "orders/ui/tasks/TeamTasksScreen.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "orders/ui/tasks/TeamTaskCard.h"
#include "production/ui/AssignWorkSheet.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SteppedCardList.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"
#include "tracking/LocalDays.h"
#include "tracking/OrderWorkspaceDraft.h"
#include "tracking/ui/OrderWorkspaceSheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QString tasksHeading(bool manager)
{
    return manager ? QStringLiteral("Zadania zespołu") : QStringLiteral("Moje zadania");
}

QString tasksSubtitle(bool manager)
{
    return manager ? QStringLiteral("Przydziel pracę i sprawdź terminy zespołu.")
                   : QStringLiteral("Twoje przydzielone zlecenia, od najbliższego terminu.");
}

} // namespace

TeamTasksScreen::TeamTasksScreen(AppStore& store, ContactServices contact, OrderCardActionsWiring wiring,
                                 QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_contact(std::move(contact))
    , m_wiring(std::move(wiring))
{
    setObjectName(QStringLiteral("team-tasks-screen"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_onlyMine = new QCheckBox(QStringLiteral("Tylko moje przydziały"), body);
    m_onlyMine->setObjectName(QStringLiteral("tasks-only-mine"));
    column->addWidget(m_onlyMine);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("task-search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj numeru, detalu lub koloru"));
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);

    auto* chips = new QWidget(body);
    auto* chipRow = new WrapLayout(8, 8, chips);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    for (const TeamTaskChip& chip : teamTaskChips()) {
        auto* button = new QPushButton(chip.label, chips);
        button->setObjectName(QStringLiteral("task-filter-") + chip.key);
        button->setProperty("variant", QStringLiteral("chip"));
        button->setProperty("filterKey", chip.key);
        button->setCheckable(true);
        // The chip whose key equals the filter's initial status starts checked, so the chips and
        // the first list agree.
        button->setChecked(chip.key == m_filter.statusFilter);
        m_chips->addButton(button);
        chipRow->addWidget(button);
    }
    column->addWidget(chips);

    m_count = new QLabel(body);
    m_count->setObjectName(QStringLiteral("tasks-count"));
    m_count->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(m_count);
    m_empty = new QLabel(QStringLiteral("Brak zleceń w tym widoku. Sprawdź filtry lub poproś właściciela o przydział."),
                         body);
    m_empty->setObjectName(QStringLiteral("tasks-empty"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(80);
    column->addWidget(m_empty);
    m_cards =
        new SteppedCardList(cardsPerStep, QStringLiteral("Pokaż kolejne zlecenia"), QStringLiteral("tasks-more"), body);
    column->addWidget(m_cards);
    column->addStretch(1);

    const bool manager = m_store.mayManageEmployees();
    m_page = new PageLayout(tasksHeading(manager), tasksSubtitle(manager), body, nullptr, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // The three filter handlers keep one order: store the value, restart the card list, render.
    // renderTasks() reads m_filter, and a restart after it would come too late for that fill. A
    // store change goes through render() without a restart.
    connect(m_onlyMine, &QCheckBox::toggled, this, [this](bool on) {
        m_filter.onlyMine = on;
        m_cards->restart();
        renderTasks();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.searchText = text;
        m_cards->restart();
        renderTasks();
    });
    connect(m_chips, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        m_filter.statusFilter = button->property("filterKey").toString();
        m_cards->restart();
        renderTasks();
    });
    connect(m_cards, &SteppedCardList::grown, this, &TeamTasksScreen::renderTasks);
    m_cards->growWithScrolling(*m_page->scrollArea());
    connect(&m_store, &AppStore::changed, this, &TeamTasksScreen::render);
    // Comes last because render() touches the page, the only-mine box, the labels and the cards,
    // which must all exist by then.
    render();
}

// The manager flag is taken again at each store change, so title, subtitle and the only-mine box
// follow a change of rights while the page is open.
void TeamTasksScreen::render()
{
    m_list.rebuild(m_store);
    const bool manager = m_list.isManager();
    m_page->setTitle(tasksHeading(manager));
    m_page->setSubtitle(tasksSubtitle(manager));
    m_onlyMine->setVisible(manager);
    renderTasks();
}

void TeamTasksScreen::renderTasks()
{
    // m_tasks holds pointers, not copies, so it has to be taken anew after each rebuild of m_list
    // before anything reads it.
    m_tasks = m_list.matching(m_filter);
    // Counts the matches, not the cards made so far: 14 matches give 14 here although a step is 6
    // cards.
    m_count->setText(QStringLiteral("Zlecenia: %1").arg(m_tasks.size()));
    m_empty->setVisible(m_tasks.isEmpty());
    // One moment serves all cards of a pass, so two cards are not judged overdue by different
    // clock readings.
    const LocalDays days(Clock::nowUtc());
    const bool manager = m_list.isManager();
    const bool busy = m_store.actionBusy();
    const bool prices = m_store.canViewPrices();
    const QList<Powder>& powders = m_store.data().powders;
    // The filling callback takes the locals above by reference, so it may run only during fill().
    // Its cast relies on makeCard() being the source of the cards in this list.
    m_cards->fill(
        m_tasks.size(), [this](QWidget* parent) { return makeCard(parent); },
        [&](QWidget* card, qsizetype index) {
            const Order& order = *m_tasks.at(index);
            TeamTaskCard::Shown shown;
            shown.order = order;
            shown.assignment = m_store.assignmentForOrder(order.id);
            shown.workspace = m_store.workspaceForOrder(order.id);
            shown.mayUpdateWork = m_store.mayUpdateOrderWork(order);
            shown.busy = busy;
            shown.manager = manager;
            shown.scopeOpen = m_openScopes.contains(order.id);
            shown.showPrices = prices;
            static_cast<TeamTaskCard*>(card)->setTask(shown, powders, days);
        });
}

TeamTaskCard* TeamTasksScreen::makeCard(QWidget* parent)
{
    auto* card = new TeamTaskCard(parent);
    // The card in this place may show another order by the time a button is pressed; it is asked then.
    connect(card, &TeamTaskCard::workRequested, this,
            [this, card] { startDetached(organiseWork(card->order().id), this); });
    connect(card, &TeamTaskCard::openRequested, this,
            [this, card] { startDetached(openOrder(card->order().id), this); });
    connect(card, &TeamTaskCard::assignRequested, this,
            [this, card] { startDetached(assign(card->order().id), this); });
    // The set is changed first and the cards are filled from it afterwards; that fill is what
    // passes scopeOpen back to the clicked card and unfolds it.
    connect(card, &TeamTaskCard::scopeToggled, this, [this, card](bool open) {
        if (open)
            m_openScopes.insert(card->order().id);
        else
            m_openScopes.remove(card->order().id);
        renderTasks();
    });
    return card;
}

// The card hides or disables its button for a missing right or a busy store, but it shows the
// state of its last fill, so everything is asked again here. The order is a copy held by the
// coroutine and stays valid while the sheet is open.
QCoro::Task<void> TeamTasksScreen::organiseWork(QString orderId)
{
    const std::optional<Order> order = m_store.orderById(orderId);
    if (!order || !m_store.mayUpdateOrderWork(*order) || m_store.actionBusy())
        co_return;
    QCoro::Task<void> sheet = showOrderWorkspaceSheet(this, m_store, *order, workspaceTabFor(*order));
    co_await std::move(sheet);
}

QCoro::Task<void> TeamTasksScreen::openOrder(QString orderId)
{
    OrderCardDialogOptions options;
    options.width = 900;
    options.heightShare = 0.85;
    options.unavailableText = QStringLiteral("Zlecenie nie jest już dostępne w Twoich zadaniach.");
    // Internal orders are filtered first: without ownership or the internal-production right, even
    // a member assigned to one gets false. Whatever passes is available to managers, and to others
    // only when the assignment carries their own user id.
    options.available = [](const AppStore& store, const Order& order) {
        if (order.isInternal && !store.isOwner() && !store.data().canManageInternalProduction)
            return false;
        if (store.mayManageEmployees())
            return true;
        const std::optional<OrderAssignment> assignment = store.assignmentForOrder(order.id);
        return assignment && assignment->assignedUserId == store.currentUserId();
    };
    QCoro::Task<void> dialog = showOrderCardDialog(this, m_store, std::move(orderId), options, m_contact, m_wiring);
    co_await std::move(dialog);
}

QCoro::Task<void> TeamTasksScreen::assign(QString orderId)
{
    const std::optional<Order> order = m_store.orderById(orderId);
    if (!order || !m_store.mayManageEmployees())
        co_return;
    QCoro::Task<void> sheet = showAssignWorkSheet(this, m_store, *order);
    co_await std::move(sheet);
}

} // namespace tinctoria
