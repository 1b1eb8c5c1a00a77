/*
 * Lays out one order as a read-only column of widgets with a row of actions below, and lets single
 * elements be edited or deleted. The constructor builds the content from its own copy of the order
 * and then starts loadHistory(), which fills the history list when the data arrives. The store's
 * changed signal redraws only the planned paint usage. Editing and deleting run as coroutines that
 * share m_elementBusy, so one at a time is in progress, and each checks that the dialog still
 * exists after it resumes. showOrderDetails() looks the order up, opens the dialog, waits for it
 * to finish and then deletes it.
 */
#include "orders/ui/details/OrderDetailsDialog.h"

#include "base/StartDetached.h"
#include "orders/OrderDetailsText.h"
#include "orders/OrderHistory.h"
#include "orders/ui/DialogParts.h"
#include "orders/ui/OrderCardBadges.h"
#include "orders/ui/details/OrderHistoryList.h"
#include "orders/ui/pricing/OrderCardWarnings.h"
#include "orders/ui/pricing/OrderPaintList.h"
#include "records/NamedEnums.h"
#include "records/OrderPricing.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ButtonCaption.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroSignal>

namespace tinctoria {

namespace {

constexpr int detailsColumnWidth = 560;

QFrame* sectionDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #DBE0E4;"));
    return line;
}

QLabel* wrapped(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// The text gets stretch 1 and wraps, so a long line grows downwards beside the icon instead of
// widening the dialog.
QWidget* iconLine(const QString& icon, const QString& text, const QString& objectName, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* picture = new QLabel(line);
    // The pixmap is made for the parent's pixel ratio, so 18 logical pixels stay sharp on a scaled
    // screen.
    picture->setPixmap(iconPixmap(icon, colors::secondaryText, 18, parent->devicePixelRatioF()));
    row->addWidget(picture);
    row->addWidget(wrapped(text, objectName, line), 1);
    return line;
}

} // namespace

OrderDetailsDialog::OrderDetailsDialog(AppStore& store, Order order, OrderDetailsParts parts, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
    , m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("order-details"));
    auto* frame = new DialogFrame(this, m_order.number, detailsColumnWidth);
    // Comes before loadHistory(), which uses the m_history created in there.
    buildContent(frame->body(), frame->bodyLayout());

    // The order's own actions wrap under each other on a narrow window, so "Zamknij" keeps its place beside them.
    auto* actions = new QWidget(this);
    auto* actionRow = new WrapLayout(8, 4, actions);
    // Needs both a company in the store data and a handler; without either, the button is not
    // created.
    if (m_store.data().companyId && m_parts.openQrLabel) {
        auto* qr = textButton(QStringLiteral("details-qr"), QStringLiteral("Etykieta QR"), actions);
        qr->setIcon(appIcon(QStringLiteral("qr-code"), colors::blue));
        connect(qr, &QPushButton::clicked, this, [this] { m_parts.openQrLabel(this, m_order); });
        actionRow->addWidget(qr);
    }
    // Offered only to the owner, for orders that are not internal, and when the caller supplied a
    // handler.
    if (m_store.isOwner() && !m_order.isInternal && m_parts.startInvoice) {
        auto* invoice = textButton(QStringLiteral("details-invoice"), QStringLiteral("Wystaw ze zlecenia"), actions);
        invoice->setIcon(appIcon(QStringLiteral("receipt"), colors::blue));
        connect(invoice, &QPushButton::clicked, this, [this] {
            // Handler, order and parent are copied to locals before accept(), so the call after it
            // does not read members of a dialog that is closing. The QPointer turns null if the
            // parent is destroyed meanwhile, and the handler then receives a null context.
            const auto start = m_parts.startInvoice;
            const Order order = m_order;
            const QPointer<QWidget> context = parentWidget();
            accept();
            start(context.data(), order);
        });
        actionRow->addWidget(invoice);
    }
    // Runs after both optional buttons are created, since it only reaches those already under the
    // actions widget.
    for (QPushButton* button : actions->findChildren<QPushButton*>())
        keepCaptionWhole(button);
    // Index 0 and stretch 1 put the actions first and give them the spare width of the row.
    frame->buttonRow()->insertWidget(0, actions, 1);
    frame->addClose(QStringLiteral("details-close"));

    // A QCoro task starts running when it is called, so the loading state is set here already and
    // only the rest waits for the fetch.
    QCoro::Task<void> reading = loadHistory();
    startDetached(std::move(reading), this);
}

void OrderDetailsDialog::buildContent(QWidget* content, QVBoxLayout* column)
{
    column->setSpacing(10);
    // One flag for the badges, the paint list and the service lines: a user who is not the owner
    // and lacks canViewPrices gets false in all three.
    const bool pricesVisible = m_store.isOwner() || m_store.data().canViewPrices;
    column->addWidget(new OrderCardBadges(m_order, pricesVisible, content));
    if (!m_order.isInternal && m_parts.contactActions) {
        // The callback may return null, in which case nothing is added.
        if (QWidget* contact = m_parts.contactActions(content, m_store, m_order))
            column->addWidget(contact);
    }
    column->addWidget(new OrderPaintList(m_order, m_store.data().powders, pricesVisible, content));

    auto* customer = wrapped(orderDetailsCustomerLine(m_order, m_store.customerForOrder(m_order)),
                             QStringLiteral("details-customer"), content);
    customer->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    column->addWidget(customer);

    auto* stage = new QLabel(label(m_order.status), content);
    stage->setObjectName(QStringLiteral("details-stage"));
    stage->setStyleSheet(QStringLiteral("background: rgba(22, 86, 232, 28); color: #1656E8; border-radius: 12px; "
                                        "padding: 3px 12px; font-weight: 600;"));
    auto* stageRow = new QHBoxLayout;
    stageRow->addWidget(stage);
    stageRow->addStretch(1);
    column->addLayout(stageRow);

    // Created empty, then filled by the direct call below; the connection repeats that call
    // whenever the store changes.
    m_paintUsage = new OrderCardWarnings({}, false, content);
    column->addWidget(m_paintUsage);
    renderPaintUsage();
    connect(&m_store, &AppStore::changed, this, &OrderDetailsDialog::renderPaintUsage);

    if (!m_order.acceptedByName.isEmpty())
        column->addWidget(iconLine(QStringLiteral("person"), QStringLiteral("Przyjął: ") + m_order.acceptedByName,
                                   QStringLiteral("details-accepted-by"), content));

    for (const QString& line : orderServiceLines(m_order, pricesVisible))
        column->addWidget(wrapped(line, QStringLiteral("details-service"), content));

    column->addWidget(sectionDivider(content));
    for (int index = 0; index < m_order.items.size(); ++index)
        column->addWidget(elementRow(m_order.items.at(index), index, content));

    if (!m_order.notes.isEmpty()) {
        column->addWidget(sectionDivider(content));
        column->addWidget(wrapped(m_order.notes, QStringLiteral("details-notes"), content));
    }

    column->addWidget(sectionDivider(content));
    auto* heading = new QLabel(QStringLiteral("Historia zlecenia"), content);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(heading);
    m_history = new OrderHistoryList(content);
    column->addWidget(m_history);
    column->addStretch(1);
}

// Prefers the store's current version of the order, so edits made elsewhere count. If the store no
// longer holds it, the copy taken at opening is used and the rows stay meaningful.
void OrderDetailsDialog::renderPaintUsage()
{
    const WorkshopData& data = m_store.data();
    const Order order = m_store.orderById(m_order.id).value_or(m_order);
    m_paintUsage->setRows(
        plannedPaintUsage(order, data.powders, data.coatingRecords, data.powderKgPerM2, data.powderKgPerWheel));
}

// The index only serves the object name, so the first element becomes "details-element-0". Whether
// the menu entries are enabled is decided once, when the row is built.
QWidget* OrderDetailsDialog::elementRow(const OrderItem& item, int index, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("details-element-%1").arg(index));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(wrapped(item.name, QStringLiteral("element-title"), row));
    auto* subtitle =
        wrapped(orderElementSubtitle(item, m_order.isWheelRenovation), QStringLiteral("element-subtitle"), row);
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);

    auto* more = new QToolButton(row);
    more->setObjectName(QStringLiteral("element-menu-button"));
    more->setIcon(appIcon(QStringLiteral("more-vertical"), colors::secondaryText));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    // The button does not take ownership in setMenu(), so the menu is parented to it here and is
    // destroyed with it.
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("element-menu"));
    QAction* edit = menu->addAction(QStringLiteral("Edytuj"));
    edit->setObjectName(QStringLiteral("element-edit"));
    QAction* remove = menu->addAction(QStringLiteral("Usuń"));
    remove->setObjectName(QStringLiteral("element-delete"));
    const bool allowed = m_store.mayEditOrderItems(m_order);
    edit->setEnabled(allowed);
    remove->setEnabled(allowed);
    more->setMenu(menu);
    // The element is captured by value, so the action does not depend on the reference passed to
    // elementRow().
    connect(edit, &QAction::triggered, this, [this, item] {
        QCoro::Task<void> editing = editElement(item);
        startDetached(std::move(editing), this);
    });
    connect(remove, &QAction::triggered, this, [this, item] {
        QCoro::Task<void> deleting = deleteElement(item);
        startDetached(std::move(deleting), this);
    });
    layout->addWidget(more, 0, Qt::AlignVCenter);
    return row;
}

// Ends in one of two states of the list: the failure text if the fetch threw a standard exception,
// otherwise the events, possibly none.
QCoro::Task<void> OrderDetailsDialog::loadHistory()
{
    // The dialog can be destroyed while the fetch is pending. The pointer lives in the coroutine
    // frame and is checked before m_history is touched, on the failing path as well.
    QPointer<OrderDetailsDialog> self = this;
    m_history->showLoading();
    QList<OrderActivity> events;
    bool failed = false;
    try {
        QCoro::Task<QList<OrderActivity>> reading = fetchOrderHistory(m_store, m_order.id);
        events = co_await std::move(reading);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        m_history->showFailure();
    else
        m_history->showEvents(events);
}

// The parameter is taken by value so that it lives in the coroutine frame across the wait.
QCoro::Task<void> OrderDetailsDialog::editElement(OrderItem item)
{
    if (m_elementBusy)
        co_return;
    // Set before the first suspension, so a second edit or delete started from a menu returns at
    // once.
    m_elementBusy = true;
    QPointer<OrderDetailsDialog> self = this;
    QCoro::Task<void> editing = showOrderElementDialog(this, m_store, m_order.id, item.id, m_parts.ralPicker);
    co_await std::move(editing);
    if (!self)
        co_return;
    m_elementBusy = false;
    // The awaited task carries no result, so the details close whether the element was changed or
    // the editing was cancelled. The content is a copy from the opening and would otherwise show
    // old values.
    accept();
}

// Closes the dialog only when the store finished the deletion without an exception. After a
// failure the busy flag is cleared too, which is what makes another try possible.
QCoro::Task<void> OrderDetailsDialog::deleteElement(OrderItem item)
{
    if (m_elementBusy)
        co_return;
    m_elementBusy = true;
    QPointer<OrderDetailsDialog> self = this;
    bool deleted = false;
    try {
        QCoro::Task<void> deleting = m_store.deleteOrderItem(m_order, item);
        co_await std::move(deleting);
        // Reached only if the awaited deletion did not throw.
        deleted = true;
    } catch (const std::exception&) {
        // The element stays in the order; the details stay open for another try.
    }
    if (!self)
        co_return;
    m_elementBusy = false;
    if (deleted)
        accept();
}

QCoro::Task<void> showOrderDetails(QWidget* parent, AppStore& store, QString orderId, OrderDetailsParts parts)
{
    const std::optional<Order> order = store.orderById(orderId);
    if (!order)
        co_return;
    // The dialog gets its own copy of the order. The QPointer notices if the parent destroys the
    // dialog during the wait.
    QPointer<OrderDetailsDialog> dialog = new OrderDetailsDialog(store, *order, std::move(parts), parent);
    dialog->open();
    // open() does not block, so the coroutine suspends here until the dialog reports finished,
    // whatever its result code.
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // Deleted here rather than on close: a dialog deleted on close can be gone before this coroutine resumes.
    if (dialog)
        dialog->deleteLater();
}

} // namespace tinctoria
