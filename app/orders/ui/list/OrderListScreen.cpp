/*
 * Builds one page of orders, for customers or for own production, and keeps it in step with the
 * store and with the page's own filter state. The widgets are created once in the constructor.
 * User input goes to the state as a new filter, and the state's and the store's change signals
 * come back to a render, which writes the current values into the widgets. Cards are matched by
 * order id and reused between renders, start empty, and get their contents as they come near the
 * view. Long-running dialogs run as coroutines that check the page still exists before touching it
 * again.
 */
#include "orders/ui/list/OrderListScreen.h"

#include "base/StartDetached.h"
#include "customers/ui/CustomerEditorDialog.h"
#include "orders/OrderCardRights.h"
#include "orders/ui/card/OrderCard.h"
#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/card/OrderColourTile.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/CardColumn.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"
#include "tracking/FilteredOrderList.h"
#include "tracking/OrderListOrdering.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"
#include "tracking/OrderOverdue.h"
#include "tracking/WorkOrganizationEntries.h"
#include "tracking/ui/OrderFilterSheet.h"
#include "tracking/ui/SaveOrderFilterDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <limits>

namespace tinctoria {

namespace {

// The chips are created in this order and renderFilters pairs m_chips[i] with chipValues[i], so
// both loops must go over this same array.
constexpr OrderDateFilter chipValues[] = {OrderDateFilter::all,      OrderDateFilter::today,
                                          OrderDateFilter::tomorrow, OrderDateFilter::week,
                                          OrderDateFilter::overdue,  OrderDateFilter::withoutDeadline};
// The order here is the order in the combo box. The value travels as item data, so entries can be
// rearranged without changing what a choice means.
constexpr OrderListSort sortValues[] = {OrderListSort::newest, OrderListSort::oldest, OrderListSort::deadlineSoonest,
                                        OrderListSort::deadlineLatest};
// The stages offered in the stage box. renderFilters looks the filter's status up among them with
// findData; a status that is not listed gives -1, which leaves the box with nothing selected.
constexpr OrderStatus stageValues[] = {OrderStatus::accepted, OrderStatus::painted, OrderStatus::collected};
// Compared with the width of the page's content, not of the window: 800 still gives one row, 799
// gives a column.
constexpr int selectorsSideBySideFrom = 800;

// `overdue` goes into the text of the overdue chip alone; the other chips ignore it. For 3 overdue
// orders that chip reads "Opóźnione (3)".
QString chipText(OrderDateFilter value, int overdue)
{
    switch (value) {
    case OrderDateFilter::all:
        return QStringLiteral("Wszystkie");
    case OrderDateFilter::today:
        return QStringLiteral("Dziś");
    case OrderDateFilter::tomorrow:
        return QStringLiteral("Jutro");
    case OrderDateFilter::week:
        return QStringLiteral("7 dni");
    case OrderDateFilter::overdue:
        return QStringLiteral("Opóźnione (%1)").arg(overdue);
    case OrderDateFilter::withoutDeadline:
        return QStringLiteral("Bez terminu");
    }
    // Reached just for a value outside the cases above. The switch has no default, so a compiler
    // that checks enum switches can point out a new enumerator that lacks a text.
    return {};
}

// Draws the swatch shown beside a colour in the colour box. The pixmap has the same 46 by 28 size
// as the icon size set in selector(), so it is not scaled down there.
QIcon colourIcon(const QString& colour)
{
    QPixmap pixmap(46, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(OrderColourTile::fillFor(colour));
    // The outline is one pixel wide and centred on the path. Insetting the rectangle by half a
    // pixel (0.5 to 45.5 across, 0.5 to 27.5 down) keeps the whole stroke inside the pixmap; from
    // 0 to 46 half of it would be cut off.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 45, 27), 6, 6);
    return QIcon(pixmap);
}

QPushButton* headerButton(const QString& icon, const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(appIcon(icon, colors::primary), text, parent);
    button->setObjectName(name);
    return button;
}

// The expanding width lets the three boxes share the row evenly, together with the equal stretch
// factors they get in buildBody.
QComboBox* selector(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setIconSize(QSize(46, 28));
    return box;
}

// Puts a small caption above a field and returns the pair as one widget, to be placed in a layout
// as a unit.
QWidget* labelledFilter(const QString& text, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(text, box);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colors::secondaryText.name()));
    column->addWidget(label);
    // Adding the field to this layout makes it a child of `box`, whatever parent it was created
    // with, so it is deleted with the pair.
    column->addWidget(field);
    return box;
}

} // namespace

// The order of the steps matters: the state and the card actions exist before anything can render,
// the body exists before the page layout takes it, and the scroll area can be looked up just after
// that.
OrderListScreen::OrderListScreen(AppStore& store, bool ownProduction, OrderListScreenServices services, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_ownProduction(ownProduction)
    , m_services(std::move(services))
{
    setObjectName(ownProduction ? QStringLiteral("own-production-screen") : QStringLiteral("order-list-screen"));
    // Without a shared view store the page gets one of its own, so from here on m_services.views
    // is not null and can be passed on by reference.
    if (!m_services.views)
        m_services.views = std::make_shared<OrderListViewStore>();
    m_state = new OrderListScreenState(store, *m_services.views, ownProduction, this);
    // One object for the whole page; renderCards hands it to each card it creates.
    m_cardActions = new OrderCardActions(this);

    QWidget* actions = buildHeaderActions();
    QWidget* body = buildBody();
    m_page = ownProduction
                 ? new PageLayout(QStringLiteral("Produkcja własna"),
                                  QStringLiteral("Wewnętrzne prace lakierni bez wyceny i rozliczenia z klientem."),
                                  body, actions, this)
                 : new PageLayout(QStringLiteral("Zlecenia"),
                                  QStringLiteral("Zlecenia klientów od przyjęcia do wydania."), body, actions, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // changed() passes through the revision check in renderIfChanged, while viewLoaded renders in
    // any case, because it marks the moment the first render has been waiting for.
    connect(m_state, &StoreBase::changed, this, &OrderListScreen::renderIfChanged);
    connect(m_state, &OrderListScreenState::viewLoaded, this, &OrderListScreen::render);
    connect(m_state, &OrderListScreenState::notice, this, [this](const QString& text) { showSnackBar(this, text); });
    // The search walks up from the card column, so it finds something just when an ancestor from
    // m_page is a scroll area. Scrolling changes the value; a resized view or taller content
    // changes the range. Either can bring unbuilt cards near the view.
    if (QAbstractScrollArea* area = scrollArea()) {
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &OrderListScreen::buildCardsNearView);
        connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &OrderListScreen::buildCardsNearView);
    }
    // The state follows the store before the page does, so that a render after a change finds the state (its
    // search texts) up to date.
    m_state->start();
    // Qt calls directly connected slots in the order they were connected, which is why this
    // connection is made after start() and not with the others above.
    connect(&m_store, &StoreBase::changed, this, &OrderListScreen::renderIfChanged);
    // The page renders once its saved view is known (viewLoaded, from the same turn as the view was read, before the
    // next paint): the list is never built for the default conditions first and then again for the saved ones.
    if (m_state->loading()) {
        // Neither the empty state nor the list may show yet, since it is not decided which one
        // applies. render() makes exactly one of them visible.
        m_kindEmpty->hide();
        m_list->hide();
    } else {
        render();
    }
}

// The state is a child object, so the base class deletes it after this class's members, among them
// the page's hold on the view store, are already gone. dispose() is therefore called here, while
// they still exist.
OrderListScreen::~OrderListScreen() { m_state->dispose(); }

// Creates the buttons without regard to rights; renderHeader shows, hides or enables them from the
// current store data. m_template, m_deadlines and m_deadlinesBadge stay null on the own-production
// page, so later code must test for null before using them.
QWidget* OrderListScreen::buildHeaderActions()
{
    auto* host = new QWidget(this);
    auto* flow = new WrapLayout(8, 8, host);
    auto* scan =
        headerButton(QStringLiteral("qr"), QStringLiteral("Skanuj QR"), QStringLiteral("order-list-scan"), host);
    connect(scan, &QPushButton::clicked, this, &OrderListScreen::qrScanRequested);
    flow->addWidget(scan);
    if (!m_ownProduction) {
        m_template = headerButton(QStringLiteral("copy"), QStringLiteral("Z szablonu"),
                                  QStringLiteral("order-list-template"), host);
        connect(m_template, &QPushButton::clicked, this, &OrderListScreen::templatePickerRequested);
        flow->addWidget(m_template);
    }
    m_paints = headerButton(QStringLiteral("inventory"), QStringLiteral("Brakujące farby"),
                            QStringLiteral("order-list-paints"), host);
    connect(m_paints, &QPushButton::clicked, this, &OrderListScreen::paintDemandRequested);
    flow->addWidget(m_paints);
    if (!m_ownProduction) {
        // The button and its badge share one container, so the wrapping layout moves them to the
        // next row together and never separates them.
        auto* deadlines = new QWidget(host);
        auto* row = new QHBoxLayout(deadlines);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_deadlines = headerButton(QStringLiteral("bell"), QStringLiteral("Terminy i odbiory"),
                                   QStringLiteral("order-list-deadlines"), deadlines);
        connect(m_deadlines, &QPushButton::clicked, this, &OrderListScreen::deadlinesPanelRequested);
        row->addWidget(m_deadlines);
        m_deadlinesBadge = new QLabel(deadlines);
        m_deadlinesBadge->setObjectName(QStringLiteral("order-list-deadlines-badge"));
        m_deadlinesBadge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; "
                                                       "padding: 1px 6px; font-weight: bold; font-size: 11px;")
                                            .arg(colors::error.name()));
        row->addWidget(m_deadlinesBadge, 0, Qt::AlignTop);
        flow->addWidget(deadlines);
    }
    m_primary =
        new QPushButton(appIcon(m_ownProduction ? QStringLiteral("factory") : QStringLiteral("add"), Qt::white),
                        m_ownProduction ? QStringLiteral("Dodaj produkcję") : QStringLiteral("Nowe zlecenie"), host);
    m_primary->setObjectName(QStringLiteral("order-list-primary"));
    m_primary->setProperty("variant", QStringLiteral("filled"));
    // Own production just asks for its entry dialog. A customer order goes through startNewOrder,
    // which may first have to open the customer editor and wait for it.
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_ownProduction) {
            Q_EMIT ownProductionEntryRequested();
            return;
        }
        QCoro::Task<void> road = startNewOrder();
        startDetached(std::move(road), this);
    });
    flow->addWidget(m_primary);
    m_organisation = headerButton(QStringLiteral("tune"), QStringLiteral("Organizacja pracy"),
                                  QStringLiteral("order-list-organisation"), host);
    m_organisation->setToolTip(QStringLiteral("Organizacja pracy"));
    // The orders are read at the click, not when the button is made, so the signal carries the
    // result of the filter in force at that moment. It is not cut to the rows shown as cards.
    connect(m_organisation, &QPushButton::clicked, this,
            [this] { Q_EMIT workOrganisationRequested(m_state->orders().all()); });
    flow->addWidget(m_organisation);
    return host;
}

// Lays out two alternatives, the empty state for a workshop with no orders of this kind and the
// list with its filters. Values that depend on the state, such as colours, counts and saved
// filters, are left for the render methods to fill in.
QWidget* OrderListScreen::buildBody()
{
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // This text is for having no order of the kind at all. Orders that exist but do not match the
    // filter lead to m_noMatch further down instead, with the filters still in reach.
    m_kindEmpty = m_ownProduction
                      ? new EmptyStateView(QStringLiteral("factory"),
                                           QStringLiteral("Brak produkcji własnej. Dodaj pierwsze wewnętrzne "
                                                          "zlecenie bez kwot."),
                                           body)
                      : new EmptyStateView(QStringLiteral("receipt"),
                                           QStringLiteral("Brak zleceń. Najpierw dodaj klienta, następnie przyjmij "
                                                          "elementy."),
                                           body);
    m_kindEmpty->setObjectName(QStringLiteral("order-list-kind-empty"));
    column->addWidget(m_kindEmpty);

    m_list = new QWidget(body);
    m_list->setObjectName(QStringLiteral("order-list-body"));
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    column->addWidget(m_list);
    column->addStretch(1);

    // 1. search
    m_search = new QLineEdit(m_list);
    m_search->setObjectName(QStringLiteral("order-list-search"));
    m_search->setPlaceholderText(QStringLiteral("Numer, klient, telefon, element lub RAL"));
    m_search->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    // textEdited is emitted for the user's typing but not for setText, so writing the search text
    // back in renderFilters does not start another filter run.
    connect(m_search, &QLineEdit::textEdited, this, &OrderListScreen::applyQuery);
    list->addWidget(labelledFilter(QStringLiteral("Szukaj zlecenia"), m_search, m_list));

    // 2. date chips
    auto* chipScroll = new QScrollArea(m_list);
    chipScroll->setFrameShape(QFrame::NoFrame);
    // The row keeps its natural width and scrolls sideways when the page is narrower.
    chipScroll->setWidgetResizable(false);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* chipRow = new QWidget(chipScroll);
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (const OrderDateFilter value : chipValues) {
        auto* chip = new QPushButton(chipText(value, 0), chipRow);
        chip->setObjectName(QStringLiteral("order-chip-") + name(value));
        chip->setCheckable(true);
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #DBE0E4; border-radius: 16px; "
                                           "padding: 0px 14px; min-height: 32px; background: white; }"
                                           "QPushButton:checked { background: #171E26; color: white; }"));
        // Its size from the themed font, not the default one it has before it is shown.
        chip->ensurePolished();
        // A checkable button has already toggled itself when clicked arrives. The first line sets
        // it back to what the filter says, and the render after applyFilter moves the mark. With
        // "Dziś" active, clicking "Dziś" again would otherwise leave no chip checked; clicking
        // "Jutro" would show two until the render.
        connect(chip, &QPushButton::clicked, this, [this, value, chip] {
            chip->setChecked(m_state->filter().date == value);
            m_state->applyFilter(m_state->filter().copyWith({.date = value}));
        });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    chipScroll->setWidget(chipRow);
    // A horizontal scroll bar takes its height from the scroll area, so the fixed height is the
    // row's own height plus 14 pixels.
    chipScroll->setFixedHeight(chipRow->sizeHint().height() + 14);
    list->addWidget(chipScroll);

    // 3. selectors
    auto* selectors = new QWidget(m_list);
    m_selectorRow = new QBoxLayout(QBoxLayout::LeftToRight, selectors);
    m_selectorRow->setContentsMargins(0, 0, 0, 0);
    m_selectorRow->setSpacing(12);
    m_sort = selector(QStringLiteral("order-list-sort"), selectors);
    for (const OrderListSort sort : sortValues)
        m_sort->addItem(label(sort), int(sort));
    m_stage = selector(QStringLiteral("order-list-stage"), selectors);
    // -1 stands for no stage condition; the handler below tests for a negative value before it
    // casts the data to OrderStatus.
    m_stage->addItem(QStringLiteral("Wszystkie etapy"), -1);
    for (const OrderStatus stage : stageValues)
        m_stage->addItem(label(stage), int(stage));
    m_colour = selector(QStringLiteral("order-list-colour"), selectors);
    m_selectorRow->addWidget(labelledFilter(QStringLiteral("Sortowanie"), m_sort, selectors), 1);
    m_selectorRow->addWidget(labelledFilter(QStringLiteral("Etap zlecenia"), m_stage, selectors), 1);
    m_selectorRow->addWidget(labelledFilter(QStringLiteral("Kolor"), m_colour, selectors), 1);
    // activated is emitted when the user picks an entry, not when the code sets the index. The
    // filter is passed on unchanged because applyFilter takes the sort as its second argument.
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        m_state->applyFilter(m_state->filter(), OrderListSort(m_sort->itemData(index).toInt()));
    });
    // Turning the condition off needs its own flag, clearStatus, in copyWith; choosing a stage
    // passes `status` instead.
    connect(m_stage, &QComboBox::activated, this, [this](int index) {
        const int value = m_stage->itemData(index).toInt();
        m_state->applyFilter(value < 0 ? m_state->filter().copyWith({.clearStatus = true})
                                       : m_state->filter().copyWith({.status = OrderStatus(value)}));
    });
    // The position decides, not the data: entry 0 is "Wszystkie kolory", which renderFilters puts
    // first each time it fills the box.
    connect(m_colour, &QComboBox::activated, this, [this](int index) {
        const QString value = m_colour->itemData(index).toString();
        m_state->applyFilter(index == 0 ? m_state->filter().copyWith({.clearColor = true})
                                        : m_state->filter().copyWith({.color = value}));
    });
    list->addWidget(selectors);

    // 4. filter buttons
    auto* buttonRow = new QWidget(m_list);
    auto* buttons = new WrapLayout(8, 8, buttonRow);
    m_advanced =
        new QPushButton(appIcon(QStringLiteral("tune"), colors::primary), QStringLiteral("Własne filtry"), m_list);
    m_advanced->setObjectName(QStringLiteral("order-list-advanced"));
    m_saveFilter =
        new QPushButton(appIcon(QStringLiteral("bookmark"), colors::primary), QStringLiteral("Zapisz filtr"), m_list);
    m_saveFilter->setObjectName(QStringLiteral("order-list-save-filter"));
    m_clear = new QPushButton(appIcon(QStringLiteral("filter-off"), colors::primary), QStringLiteral("Wyczyść filtry"),
                              m_list);
    m_clear->setObjectName(QStringLiteral("order-list-clear"));
    for (QPushButton* button : {m_advanced, m_saveFilter, m_clear})
        buttons->addWidget(button);
    list->addWidget(buttonRow);
    connect(m_advanced, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> sheet = openAdvancedFilters();
        startDetached(std::move(sheet), this);
    });
    // The prompt is kept by the state and called from there with the names, possibly when this
    // page no longer exists. It therefore holds a QPointer and not `this`, and falls back to a
    // dialog without a parent.
    connect(m_saveFilter, &QPushButton::clicked, this, [this] {
        QPointer<OrderListScreen> self(this);
        OrderListScreenState::FilterNamePrompt prompt = [self](QStringList names) {
            return showSaveFilterDialog(self ? self.data() : nullptr, std::move(names));
        };
        QCoro::Task<void> saving = m_state->saveCurrentFilter(std::move(prompt));
        startDetached(std::move(saving), this);
    });
    // A default-constructed filter replaces the current one as a whole, with the search query,
    // date, stage, colour and advanced conditions in it.
    connect(m_clear, &QPushButton::clicked, this, [this] { m_state->applyFilter(OrderListFilter()); });

    // 5. saved filters
    m_savedCaption = new QLabel(QStringLiteral("Moje zapisane filtry"), m_list);
    m_savedCaption->setObjectName(QStringLiteral("order-list-saved-caption"));
    QFont bold = m_savedCaption->font();
    bold.setBold(true);
    m_savedCaption->setFont(bold);
    list->addWidget(m_savedCaption);
    m_saved = new QWidget(m_list);
    m_saved->setObjectName(QStringLiteral("order-list-saved"));
    m_savedFlow = new WrapLayout(6, 6, m_saved);
    list->addWidget(m_saved);

    // 6. message, 7. summary
    m_message = new QLabel(m_list);
    m_message->setObjectName(QStringLiteral("order-list-message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    list->addWidget(m_message);
    m_summary = new QLabel(m_list);
    m_summary->setObjectName(QStringLiteral("order-list-summary"));
    m_summary->setFont(bold);
    list->addWidget(m_summary);

    // 8. cards, 9. more
    m_cardBox = new CardColumn(10, m_list);
    m_cardBox->setObjectName(QStringLiteral("order-list-cards"));
    // A card can be built once the column has given it its width, so each placement is followed by
    // another look at which cards are near the view.
    connect(m_cardBox, &CardColumn::cardsPlaced, this, &OrderListScreen::buildCardsNearView);
    list->addWidget(m_cardBox);
    m_noMatch = new EmptyStateView(QStringLiteral("calendar-check"),
                                   QStringLiteral("Brak zleceń spełniających wybrane filtry."), m_list);
    m_noMatch->setObjectName(QStringLiteral("order-list-no-match"));
    list->addWidget(m_noMatch);
    // The text is empty because it contains the counts, which renderCards fills in when the button
    // is needed.
    m_more = new QPushButton(appIcon(QStringLiteral("expand"), colors::primary), QString(), m_list);
    m_more->setObjectName(QStringLiteral("order-list-more"));
    connect(m_more, &QPushButton::clicked, this, [this] { m_state->showMoreOrders(); });
    list->addWidget(m_more, 0, Qt::AlignHCenter);
    return body;
}

// A taller view can reach further cards, and a new width can change how the selectors are
// arranged.
void OrderListScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    buildCardsNearView();
    // Changing the direction rearranges the three selectors within the same layout, so they keep
    // their contents and their selection.
    const bool sideBySide = PageLayout::contentWidthFor(event->size().width()) >= selectorsSideBySideFrom;
    m_selectorRow->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_selectorRow->setSpacing(sideBySide ? 12 : 10);
}

// Runs for each edit in the search field. The other conditions are copied from the current filter,
// so typing narrows them further and does not replace them.
void OrderListScreen::applyQuery(const QString& text)
{
    m_state->applyFilter(m_state->filter().copyWith({.query = text}));
}

// Decides whether a change notification deserves a render. Suppose the last render was at state
// revision 4 and store revision 9: another changed() with 4 and 9 is dropped, while 4 and 10
// renders again. Both numbers must match for the render to be skipped.
void OrderListScreen::renderIfChanged()
{
    // Before the first render the saved view is still being read; after it, a changed() that brings nothing newer
    // (a load's own notification, the store and the state in the same turn) needs no second render.
    if (!m_rendered ? m_state->loading()
                    : m_state->revision() == m_renderedStateRevision && m_store.revision() == m_renderedStoreRevision)
        return;
    render();
}

void OrderListScreen::render()
{
    m_rendered = true;
    // The revisions are noted before the widgets are filled. If something changes during the
    // render, its changed() then meets an older number here and leads to a new render.
    m_renderedStateRevision = m_state->revision();
    m_renderedStoreRevision = m_store.revision();
    renderHeader();
    bool anyOfKind = false;
    // Asks the store and not the filtered list, so that a filter without matches cannot make the
    // page look as if it had no orders.
    for (const Order& order : m_store.data().orders) {
        if (order.isInternal == m_ownProduction) {
            anyOfKind = true;
            break;
        }
    }
    m_kindEmpty->setVisible(!anyOfKind);
    m_list->setVisible(anyOfKind);
    if (!anyOfKind) {
        // Nothing of this kind: no card stays behind.
        for (OrderCard* card : std::as_const(m_cards))
            card->deleteLater();
        // deleteLater leaves the cards alive until control returns to the event loop, so the list
        // is emptied now; scrolling then finds no pointer to a card that is about to go.
        m_cards.clear();
        return;
    }
    renderFilters();
    renderSavedFilters();
    renderCards();
}

// Applies the member's current rights to the header buttons. It runs in each render, so a change
// of rights in the store shows without rebuilding the page.
void OrderListScreen::renderHeader()
{
    const WorkshopData& data = m_store.data();
    if (m_template)
        m_template->setVisible(data.canEditOrders);
    m_paints->setVisible(data.canManageInventory);
    if (m_deadlines) {
        int due = 0;
        // The current time is taken once, so all orders in this count are measured against the
        // same moment, even around midnight.
        const LocalDays days(Clock::nowUtc());
        for (const Order& order : data.orders) {
            // An order that is both overdue and painted adds one, not two: with 3 overdue, 2
            // painted and 1 of them both, the badge shows 4. The loop goes over the store's
            // orders, so the page's filters do not affect it.
            if (isOrderOverdue(order, days) || order.status == OrderStatus::painted)
                ++due;
        }
        m_deadlinesBadge->setText(QString::number(due));
        m_deadlinesBadge->setVisible(due > 0);
    }
    // Own production needs both rights, customer orders just the first. This button stays in place
    // and is greyed out, where the others are hidden.
    m_primary->setEnabled(data.canEditOrders && (!m_ownProduction || data.canManageInternalProduction));
    m_organisation->setVisible(showsWorkOrganizationMenu(m_store));
}

// Copies the state into the filter widgets, one way. Nothing here may look like user input, or a
// render would apply a filter and so cause the next render.
void OrderListScreen::renderFilters()
{
    const OrderListFilter& filter = m_state->filter();
    // setText moves the cursor to the end and drops the selection. While the user types, the two
    // texts agree and the field is left alone; it is written when the state brings another text,
    // such as that of a saved filter.
    if (m_search->text() != m_state->searchText()) {
        const QSignalBlocker blocker(m_search);
        m_search->setText(m_state->searchText());
    }
    const int overdue = m_state->overdueCount();
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setText(chipText(chipValues[i], overdue));
        m_chips[i]->setChecked(filter.date == chipValues[i]);
    }
    // The scroll area does not resize the row, so the row has to take its new width itself when a
    // text grows, for example from "Opóźnione (9)" to "Opóźnione (10)".
    if (!m_chips.isEmpty())
        m_chips.first()->parentWidget()->adjustSize();
    {
        const QSignalBlocker blocker(m_sort);
        m_sort->setCurrentIndex(m_sort->findData(int(m_state->sort())));
    }
    {
        const QSignalBlocker blocker(m_stage);
        m_stage->setCurrentIndex(filter.status ? m_stage->findData(int(*filter.status)) : 0);
    }
    {
        const QSignalBlocker blocker(m_colour);
        const QStringList options = m_state->colourOptions();
        // Refilling is limited to a real change in the options. The count test covers the first
        // render: with no colours, both lists are empty and equal, yet the "Wszystkie kolory"
        // entry still has to be added.
        if (options != m_colourOptions || m_colour->count() == 0) {
            m_colourOptions = options;
            m_colour->clear();
            m_colour->addItem(QStringLiteral("Wszystkie kolory"), QString());
            for (const QString& option : options)
                m_colour->addItem(colourIcon(option), option, option);
        }
        // Entry 0 is "Wszystkie kolory", so the colour at list position 1 is entry 2. A colour
        // missing from the options gives -1 + 1 = 0 and so falls on the first entry.
        m_colour->setCurrentIndex(filter.color ? std::max(0, int(m_colourOptions.indexOf(*filter.color)) + 1) : 0);
    }
    const int advanced = filter.advancedConditionCount();
    m_advanced->setText(advanced > 0 ? QStringLiteral("Własne filtry (%1)").arg(advanced)
                                     : QStringLiteral("Własne filtry"));
    m_clear->setEnabled(filter.hasActiveConditions());
    m_message->setVisible(m_state->message().has_value());
    m_message->setText(m_state->message().value_or(QString()));
}

void OrderListScreen::renderSavedFilters()
{
    const QList<SavedOrderFilter>& saved = m_state->savedFilters();
    m_savedCaption->setVisible(!saved.isEmpty());
    m_saved->setVisible(!saved.isEmpty());
    // takeAt hands the layout item to the caller, and deleting the item does not delete its
    // widget, so both are disposed of here. The widget goes by deleteLater because this render may
    // have been started by a click on a button inside that chip.
    while (QLayoutItem* item = m_savedFlow->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (int i = 0; i < saved.size(); ++i) {
        const QString name = saved.at(i).name;
        auto* chip = new QFrame(m_saved);
        chip->setObjectName(QStringLiteral("order-saved-filter-%1").arg(i));
        chip->setStyleSheet(
            QStringLiteral("QFrame { border: 1px solid #DBE0E4; border-radius: 14px; background: white; }"
                           "QPushButton, QToolButton { border: none; background: transparent; }"));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 2, 4, 2);
        row->setSpacing(2);
        auto* apply = new QPushButton(chip);
        apply->setObjectName(QStringLiteral("apply"));
        // A long name is shortened to 240 pixels with an ellipsis at its end; the tooltip below
        // carries it in full.
        apply->setText(apply->fontMetrics().elidedText(name, Qt::ElideRight, 240));
        apply->setMaximumWidth(240);
        apply->setToolTip(QStringLiteral("Zastosuj filtr: ") + name);
        auto* remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("delete"));
        remove->setIcon(appIcon(QStringLiteral("close"), colors::secondaryText));
        remove->setToolTip(QStringLiteral("Usuń zapisany filtr ") + name);
        row->addWidget(apply);
        row->addWidget(remove);
        // The handlers keep the position in the saved list, not the name. It stays right because
        // all chips are made anew from the current list in each render.
        connect(apply, &QPushButton::clicked, this, [this, i] { m_state->applySavedFilter(i); });
        connect(remove, &QToolButton::clicked, this, [this, i] { m_state->deleteSavedFilter(i); });
        m_savedFlow->addWidget(chip);
    }
}

// Brings the cards in line with the filtered orders in four steps: match the old cards by order
// id, create what is missing, drop what is left over, then put the column in list order.
void OrderListScreen::renderCards()
{
    const FilteredOrderList orders = m_state->orders();
    const qsizetype count = orders.count();
    // The count and the area cover all matching orders, not just the rows shown as cards.
    m_summary->setText(QStringLiteral("%1 zleceń • %2 m²").arg(count).arg(QString::number(orders.totalAreaM2, 'f', 1)));
    const QList<Order> rows = orders.firstRows(m_state->visibleCount());
    const OrderCardRights rights = OrderCardRights::of(m_store);

    // Cards of orders that did not change are kept; the others are built again.
    QHash<QString, OrderCard*> previous;
    for (OrderCard* card : std::as_const(m_cards))
        previous.insert(card->order().id, card);
    QList<OrderCard*> next;
    next.reserve(rows.size());
    for (const Order& order : rows) {
        // take() removes the card it finds and returns null when there is none. After the loop
        // `previous` therefore holds just the cards of orders that are no longer shown.
        OrderCard* card = previous.take(order.id);
        if (card && (card->order() != order || card->rights() != rights)) {
            // Hidden at once, because deleteLater alone would leave the old card on screen until
            // the event loop deletes it.
            card->hide();
            card->deleteLater();
            card = nullptr;
        }
        if (!card) {
            OrderCardOptions options{true, false, {}};
            // The card is created without its contents and buildCardsNearView calls buildNow() on
            // it later, so a long list does not pay for cards nobody has scrolled to.
            options.buildLater = true;
            card = new OrderCard(m_store, order, std::move(options), m_cardActions, m_services.contact, m_cardBox);
        }
        next.append(card);
    }
    for (OrderCard* card : std::as_const(previous)) {
        card->hide();
        card->deleteLater();
    }
    QList<QWidget*> column;
    column.reserve(next.size());
    for (OrderCard* card : std::as_const(next)) {
        // A new card already has the column as its parent but is not yet among its cards, so the
        // parent test alone would miss it. A kept card passes both tests and is not added twice.
        if (card->parentWidget() != m_cardBox || !m_cardBox->cards().contains(card))
            m_cardBox->addCard(card);
        card->show();
        column.append(card);
    }
    // New cards are added among kept ones and the sort may have changed, so the order is set
    // explicitly from the list once all cards are in the column.
    m_cardBox->setCardOrder(column);
    m_cardBox->placeCards();
    m_cards = next;
    m_cardBox->setVisible(!rows.isEmpty());
    m_noMatch->setVisible(count == 0);
    // With 120 matches and 50 visible the button reads "Pokaż kolejne zlecenia (50 z 120)"; when
    // the visible count reaches the total it disappears.
    const bool more = m_state->visibleCount() < count;
    m_more->setVisible(more);
    if (more)
        m_more->setText(QStringLiteral("Pokaż kolejne zlecenia (%1 z %2)").arg(m_state->visibleCount()).arg(count));
    // m_cards still held the previous cards while the column was being placed, so the check is
    // made again now that it holds the new ones.
    buildCardsNearView();
}

// Finds the nearest enclosing scroll area. The date chips have one of their own, but it is not an
// ancestor of the column and so is not found. Callers must accept null.
QAbstractScrollArea* OrderListScreen::scrollArea() const
{
    for (QWidget* widget = m_cardBox->parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            return area;
    }
    return nullptr;
}

void OrderListScreen::buildCardsNearView()
{
    // Not before the column has been laid out at its full height: a card and the column not laid out yet may share
    // Qt's default width, and a column that has not grown to its cards yet squeezes them all into the view.
    if (!m_cardBox->isVisible() || m_cardBox->width() <= 0
        || m_cardBox->height() < m_cardBox->heightForWidth(m_cardBox->width()))
        return;
    // Every card from the top down to one screen below the view: the cards above the view are then always built,
    // so that scrolling up never moves what the user looks at.
    QAbstractScrollArea* area = scrollArea();
    QWidget* viewport = area ? area->viewport() : nullptr;
    // Positions are measured from the top of the view. With a view 700 pixels high the limit is
    // 1400: a card starting at 1400 is built, one at 1401 is not. Cards above the view have
    // negative positions and pass. Without a scroll area there is no view to measure by, and the
    // limit lets every position through.
    const int limit = viewport ? 2 * viewport->height() : std::numeric_limits<int>::max();
    bool built = false;
    // The cards run from top to bottom, so the first one that is too far down or not yet placed
    // ends the loop. If placing them below leads back here, that ends too: a pass that builds
    // nothing places nothing.
    for (OrderCard* card : std::as_const(m_cards)) {
        // A card the column has not placed yet has no width to choose its form by; it tells when it is placed.
        if (card->width() != m_cardBox->width())
            break;
        if (viewport && card->mapTo(viewport, QPoint(0, 0)).y() > limit)
            break;
        if (card->isBuilt())
            continue;
        card->buildNow();
        // Styled now rather than when first shown, so that its height is known at once.
        card->ensurePolished();
        built = true;
    }
    // The built cards take their own heights before the frame is painted, instead of a frame later with every card
    // below them moved (and painted) again.
    if (built)
        m_cardBox->placeCards();
}

// Can suspend while the customer editor is open, and the page may be closed or left in the
// meantime. With a customer already present it runs straight through to the signal.
QCoro::Task<void> OrderListScreen::startNewOrder()
{
    // Checked here as well as on the button, since the method is public and can be called without
    // it.
    if (!m_store.data().canEditOrders)
        co_return;
    QPointer<OrderListScreen> self(this);
    if (m_store.data().customers.isEmpty()) {
        if (!m_store.data().canManageCustomers) {
            showSnackBar(this, QStringLiteral("Poproś właściciela o dodanie klienta."));
            co_return;
        }
        QCoro::Task<void> editor = showCustomerEditor(this, m_store, std::nullopt);
        co_await std::move(editor);
        // After the wait `this` may be gone, so this test must come before any use of a member.
        if (!self)
            co_return;
    }
    // The customers are looked at again because the editor can be closed without adding one. A
    // page no longer visible asks for nothing, so no order editor opens over another page.
    if (isVisible() && !m_store.data().customers.isEmpty())
        Q_EMIT newOrderRequested();
}

QCoro::Task<void> OrderListScreen::openAdvancedFilters()
{
    QPointer<OrderListScreen> self(this);
    // Remembered before the sheet opens and compared afterwards, so that conditions chosen for one
    // scope are not applied to another.
    const QString scope = m_state->scope();
    const OrderFilterSheetInputs inputs = m_state->filterSheetInputs();
    QCoro::Task<std::optional<OrderListFilter>> sheet = showOrderFilterSheet(
        this, m_state->filter(), inputs.customers, inputs.acceptedByNames, m_state->canViewPrices());
    const std::optional<OrderListFilter> chosen = co_await std::move(sheet);
    // The order of the tests matters: `self` has to be known to exist before isVisible() and
    // m_state are used. No result from the sheet leaves the current filter as it was.
    if (!chosen || !self || !isVisible() || m_state->scope() != scope)
        co_return;
    m_state->applyFilter(*chosen);
}

// The page belongs to `parent` in the usual Qt way; with a null parent the caller has to delete
// it.
QWidget* createOrderListPage(AppStore& store, bool ownProduction, OrderListScreenServices services, QWidget* parent)
{
    return new OrderListScreen(store, ownProduction, std::move(services), parent);
}

} // namespace tinctoria
