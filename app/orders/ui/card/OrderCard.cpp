/*
 * Shows one order as a card with its stage, photos, texts, warnings, payment and actions. build()
 * puts everything under one widget, m_content, in a wide or a narrow form, and does so anew when a
 * resize crosses wideFrom. While m_content is null the card is not built: it waits for its first
 * resize or, with buildLater, for buildNow(). The texts come from describeOrderCard and the choice
 * of controls from orderCardActionLayout, both given the rights read in the constructor. Action
 * buttons and menu entries report through trigger().
 */
#include "orders/ui/card/OrderCard.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "orders/CustomerContact.h"
#include "orders/OrderCardText.h"
#include "orders/ui/OrderPhotoStrip.h"
#include "orders/ui/card/CustomerContactActions.h"
#include "orders/ui/card/CustomerSmsFlow.h"
#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/card/OrderColourTile.h"
#include "production/ui/OrderInstallationTile.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/OrderCardLines.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"
#include "tracking/LocalDays.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Upper limit for the right-hand column of the wide form, which holds the contact panel, the
// actions and the payment badge.
constexpr int rightColumnWidth = 420;
// About the height of a built card: the list's length and scroll bar barely move as cards get built.
constexpr int placeholderHeight = 320;

QString iconFor(OrderCardAction action)
{
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // action without an icon. The empty name after the switch is reached only by a value outside
    // the enum.
    switch (action) {
    case OrderCardAction::addElement:
        return QStringLiteral("add");
    case OrderCardAction::settlement:
        return QStringLiteral("calculate");
    case OrderCardAction::gallery:
        return QStringLiteral("photo");
    case OrderCardAction::sms:
        return QStringLiteral("sms");
    case OrderCardAction::payment:
        return QStringLiteral("payment");
    case OrderCardAction::quality:
        return QStringLiteral("warning");
    case OrderCardAction::measurements:
        return QStringLiteral("gauge");
    case OrderCardAction::acceptanceProtocol:
        return QStringLiteral("document-in");
    case OrderCardAction::releaseProtocol:
        return QStringLiteral("document-out");
    case OrderCardAction::deleteOrder:
        return QStringLiteral("delete");
    case OrderCardAction::qrCode:
        return QStringLiteral("qr");
    case OrderCardAction::edit:
    case OrderCardAction::completeArea:
    case OrderCardAction::completeQuote:
    case OrderCardAction::assign:
    case OrderCardAction::installation:
    case OrderCardAction::open:
        return QStringLiteral("edit");
    }
    return {};
}

QIcon cardIcon(const QString& name, const QColor& colour, qreal devicePixelRatio)
{
    // Drawn at 20 logical pixels, the icon size set on the card's tool buttons, so the picture is
    // not rescaled there.
    return QIcon(iconPixmap(name, colour, 20, devicePixelRatio));
}

const QColor warningFill(0xFF, 0xF4, 0xE5);
const QColor warningBorder(0xF0, 0xB3, 0x5B);

QColor serviceColour(ServiceLineKind kind)
{
    switch (kind) {
    case ServiceLineKind::surfacePreparation:
        return colors::orange;
    case ServiceLineKind::sandblasting:
        return colors::violet;
    case ServiceLineKind::clearcoat:
        return colors::blue;
    case ServiceLineKind::primer:
        return colors::notice;
    }
    // An invalid colour, which is also what lines without a colour of their own pass to addLine.
    return {};
}

} // namespace

OrderCard::OrderCard(AppStore& store, const Order& order, OrderCardOptions options, OrderCardActions* actions,
                     ContactServices contact, QWidget* parent)
    : QFrame(parent)
    , m_store(store)
    , m_order(order)
    , m_options(std::move(options))
    , m_actions(actions)
    , m_contact(std::move(contact))
    , m_rights(OrderCardRights::of(store))
{
    setObjectName(QStringLiteral("order-card-") + order.id);
    makeRaisedCard(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    // Without a parent there is no host width to go by, so the card is built at once in its
    // default form. This comes before the buildLater check, so that option has no effect here.
    if (!parent) {
        build();
        return;
    }
    if (m_options.buildLater) {
        setMinimumHeight(placeholderHeight);
        return;
    }
    // A host that is not shown yet has no width to go by: the card is then built at its first resize, once, in the
    // form its width asks for. A shown host gives its width, so that the first resize keeps the form.
    if (parent->isVisible()) {
        m_wide = parent->width() >= wideFrom;
        resize(parent->width(), height());
        build();
    }
}

void OrderCard::buildNow()
{
    // A built card is left as it is, so repeated calls cost nothing and lose no state.
    if (m_content)
        return;
    m_options.buildLater = false;
    // Lifts the placeholder height, which would otherwise keep a card with little content too
    // tall.
    setMinimumHeight(0);
    m_wide = width() >= wideFrom;
    build();
}

void OrderCard::moveEvent(QMoveEvent* event)
{
    QFrame::moveEvent(event);
    // Only a card without content reports its moves, so a listener can follow where it stands and
    // call buildNow() when it is wanted. Once built, it moves silently.
    if (!m_content)
        Q_EMIT placed();
}

QColor OrderCard::stageColour(OrderStatus status)
{
    switch (status) {
    case OrderStatus::accepted:
        return colors::cyan;
    case OrderStatus::painted:
        return colors::magenta;
    case OrderStatus::collected:
        return colors::yellow;
    }
    // A value outside the three stages gets the colour of an accepted order.
    return colors::cyan;
}

void OrderCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const bool wide = event->size().width() >= wideFrom;
    // The first resize settles the form. A card that is built later only remembers it and reports
    // its place; any other card is built here. Neither case emits layoutChanged, which is kept for
    // a change of form after building.
    if (!m_content) {
        m_wide = wide;
        if (m_options.buildLater)
            Q_EMIT placed();
        else
            build();
        return;
    }
    // A resize that stays on the same side of wideFrom keeps the widgets, so dragging a window
    // edge does not rebuild the card at every step.
    if (wide == m_wide)
        return;
    m_wide = wide;
    build();
    Q_EMIT layoutChanged(m_wide);
}

void OrderCard::build()
{
    if (m_content) {
        // The old content stays alive until the event loop deletes it. Hiding it at once keeps it
        // from taking room in the layout beside the new content.
        m_content->hide();
        m_content->deleteLater();
    }
    // m_content is replaced before any part is built, so lines() looks only at the new content and
    // not at the one waiting for deletion.
    m_content = new QWidget(this);
    m_content->setObjectName(m_wide ? QStringLiteral("order-card-wide") : QStringLiteral("order-card-narrow"));
    layout()->addWidget(m_content);

    // The wide form puts the main row and a right-hand column side by side; the narrow one stacks
    // them. The contact panel is added here only for the wide form, since buildMainRow puts it
    // among the order's lines in the narrow one.
    if (m_wide) {
        auto* row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        row->addWidget(buildMainRow(m_content), 1);
        // The right-hand column keeps its width, so that its buttons wrap and the order's own lines keep the room.
        auto* rightColumn = new QWidget(m_content);
        rightColumn->setMaximumWidth(rightColumnWidth);
        auto* right = new QVBoxLayout(rightColumn);
        right->setContentsMargins(0, 0, 0, 0);
        right->setSpacing(10);
        right->setAlignment(Qt::AlignTop | Qt::AlignRight);
        if (!m_order.isInternal)
            right->addWidget(buildContactPanel(rightColumn), 0, Qt::AlignRight);
        right->addWidget(buildActionArea(rightColumn));
        // buildPaymentBadge returns null when there is nothing to show, so the result is checked
        // before it goes into the layout.
        if (QWidget* badge = buildPaymentBadge(rightColumn))
            right->addWidget(badge, 0, Qt::AlignRight);
        right->addStretch(1);
        row->addWidget(rightColumn, 0, Qt::AlignTop);
    } else {
        auto* column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(buildMainRow(m_content));
        column->addWidget(buildActionArea(m_content));
        if (QWidget* badge = buildPaymentBadge(m_content))
            column->addWidget(badge, 0, Qt::AlignRight);
        column->addStretch(1);
    }
    // Shown now, not at the next turn as a layout shows a widget added to a shown card: until then the parts take no
    // room, so the card would be placed at too small a height and moved, with all below it, a frame later.
    if (isVisible())
        m_content->show();
}

QWidget* OrderCard::buildContactPanel(QWidget* parent)
{
    auto* panel = new CustomerContactActions(
        m_order, m_store.customerForOrder(m_order), m_contact.openUrl,
        [this] {
            // This button starts from the greeting made for the order, while the card's SMS action
            // passes no message and so gets the filled template.
            QCoro::Task<void> flow = sendCustomerSms(this, m_store, m_contact, m_order, orderContactGreeting(m_order));
            startDetached(std::move(flow), this);
        },
        parent);
    // A fixed width applies only in the right-hand column; in the narrow form the panel takes the
    // width of the lines around it.
    if (m_wide)
        panel->setFixedWidth(300);
    return panel;
}

QWidget* OrderCard::buildMainRow(QWidget* parent)
{
    const WorkshopData& data = m_store.data();
    // Everything describeOrderCard needs from the store is gathered here first, so the wording is
    // decided there and this method only places the results.
    OrderCardFacts facts;
    facts.customer = m_store.customerForOrder(m_order);
    facts.assignment = m_store.assignmentForOrder(m_order.id);
    facts.powders = data.powders;
    facts.coatingRecords = data.coatingRecords;
    facts.powderKgPerM2 = data.powderKgPerM2;
    facts.powderKgPerWheel = data.powderKgPerWheel;
    // The time is read once per build, so texts that depend on it stay as they were until the card
    // is built again.
    const OrderCardText text = describeOrderCard(m_order, facts, m_rights, LocalDays(Clock::nowUtc()));

    auto* main = new QWidget(parent);
    auto* row = new QHBoxLayout(main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* bar = new QFrame(main);
    bar->setObjectName(QStringLiteral("order-stage-bar"));
    bar->setFixedSize(5, 92);
    bar->setProperty("stage", name(m_order.status));
    row->addWidget(bar, 0, Qt::AlignTop);
    // The gallery callback goes through this card's trigger(). The one for adding a photo captures
    // the actions and the order id instead, so it does not reach into the card.
    row->addWidget(new OrderPhotoStrip(
                       m_wide ? 92 : 56, m_store, m_order, [this] { trigger(OrderCardAction::gallery); },
                       [cardActions = m_actions, photoOrderId = m_order.id] {
                           if (cardActions)
                               Q_EMIT cardActions->addPhotoRequested(photoOrderId);
                       },
                       main),
                   0, Qt::AlignTop);

    auto* info = new QWidget(main);
    auto* column = new QVBoxLayout(info);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    row->addWidget(info, 1);

    // The texts are drawn by as few widgets as the controls between them allow.
    OrderCardLines* lines = nullptr;
    // Gives the lines widget in use, or starts a new one at the end of the column. With no control
    // in between, the title, the customer and all later texts share a single widget.
    const auto textRun = [&]() -> OrderCardLines& {
        if (!lines) {
            lines = new OrderCardLines(info);
            lines->setObjectName(QStringLiteral("order-lines"));
            column->addWidget(lines);
        }
        return *lines;
    };
    const auto control = [&](QWidget* widget, Qt::Alignment alignment = {}) {
        // Ends the current run, so that the next text starts a new widget below this control.
        // Without it, later lines would be added to the widget above and appear out of order.
        lines = nullptr;
        column->addWidget(widget, 0, alignment);
    };

    textRun().addLine({QStringLiteral("order-title"), text.title, {}, true}, 16);
    textRun().addLine({QStringLiteral("order-customer"), text.customerLine});
    if (text.colour)
        textRun().addSwatch(OrderColourTile::fillFor(*text.colour), text.colourFinish,
                            {QStringLiteral("order-colour"), *text.colour});
    // This keeps the panel right after the title, customer and colour in the narrow form, where
    // there is no right-hand column.
    if (!m_wide && text.contactPanel)
        control(buildContactPanel(info));
    if (!text.badges.isEmpty())
        textRun().addBadges(text.badges, QStringLiteral("order-badges"));
    if (text.assignedTo)
        textRun().addLine({QStringLiteral("order-assigned"), *text.assignedTo});
    if (text.measurements) {
        auto* measurements = new QPushButton(*text.measurements, info);
        measurements->setObjectName(QStringLiteral("order-measurements"));
        measurements->setProperty("variant", QStringLiteral("text"));
        connect(measurements, &QPushButton::clicked, this, [this] { trigger(OrderCardAction::measurements); });
        control(measurements, Qt::AlignLeft);
    }

    // "Zakres usługi"
    OrderCardLines& scope = textRun();
    // The box is opened, filled and closed through one reference, so all its lines land in the
    // same widget.
    scope.beginBox(QColor(), colors::outline);
    scope.addLine({QStringLiteral("order-service-scope"), QStringLiteral("Zakres usługi"), {}, true});
    // This line has the same key as the real services, so lineText("order-service") returns it
    // when nothing was chosen.
    if (text.serviceScope.isEmpty())
        scope.addLine({QStringLiteral("order-service"), QStringLiteral("Nie wybrano czynności.")});
    for (const ServiceScopeRow& service : text.serviceScope) {
        QString rowText = QStringLiteral("✓ ") + service.title;
        // The detail goes on a second, indented line of the same entry, so a service with its
        // detail still counts as one line for lines().
        if (!service.detail.isEmpty())
            rowText += QStringLiteral("\n    ") + service.detail;
        scope.addLine({QStringLiteral("order-service"), rowText});
    }
    if (text.wheelPrice)
        scope.addLine({QStringLiteral("order-wheel-price"), *text.wheelPrice});
    scope.endBox();

    // Only the completion actions are taken from this layout; buildActionArea asks for its own and
    // uses the rest.
    const OrderCardActionLayout actions = orderCardActionLayout(
        m_order, m_rights, m_options.showActions, m_wide, !contactDetailsFor(m_order, facts.customer).phone.isEmpty());
    // The compact card leaves these buttons out, as its action area offers just the stage and the
    // button that opens the order.
    if (!m_options.compact && !actions.completion.isEmpty()) {
        auto* completion = new QWidget(info);
        auto* buttons = new QHBoxLayout(completion);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(8);
        for (const OrderCardAction action : actions.completion) {
            auto* button = new QPushButton(orderCardActionText(action), completion);
            button->setObjectName(orderCardActionKey(action));
            connect(button, &QPushButton::clicked, this, [this, action] { trigger(action); });
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        control(completion);
    }

    if (!text.paintWarnings.isEmpty()) {
        OrderCardLines& warnings = textRun();
        // The warnings join the run of text before them unless the completion buttons have just
        // ended it, in which case they start a new widget.
        warnings.beginBox(warningFill, warningBorder);
        warnings.addLine({QStringLiteral("order-paint-warnings"), QStringLiteral("⚠ Niski stan farby"), {}, true});
        for (const QString& warning : text.paintWarnings)
            warnings.addLine({QStringLiteral("order-paint-warning"), warning});
        warnings.endBox();
    }

    for (const ServiceLine& service : text.serviceLines)
        textRun().addLine({QStringLiteral("order-service-line"), service.text, serviceColour(service.kind)});
    if (text.priceLine)
        textRun().addLine({QStringLiteral("order-price"), *text.priceLine});
    if (text.weightLine)
        textRun().addLine({QStringLiteral("order-weight"), *text.weightLine, {}, true});
    textRun().addLine({QStringLiteral("order-accepted"), text.acceptedLine, colors::secondaryText});
    // An overdue deadline gets the error colour and the same flag as the title; one still ahead
    // gets the notice colour without the flag.
    if (text.deadlineLine)
        textRun().addLine({QStringLiteral("order-deadline"), *text.deadlineLine,
                           text.deadlineOverdue ? colors::error : colors::notice, text.deadlineOverdue});
    column->addStretch(1);
    return main;
}

QList<OrderCardLine> OrderCard::lines() const
{
    QList<OrderCardLine> out;
    // A card that is not built yet has no lines, which callers see as an empty list.
    if (!m_content)
        return out;
    // The search goes through all levels, so the lines of the contact panel, such as
    // "contact-phone", are included with the order's own.
    for (const OrderCardLines* run : m_content->findChildren<OrderCardLines*>())
        out += run->lines();
    return out;
}

// Several lines may share a key, so their texts are joined by line breaks: two services under
// "order-service" give both titles, one below the other. An unknown key gives an empty string.
QString OrderCard::lineText(const QString& key) const
{
    QStringList texts;
    for (const OrderCardLine& line : lines()) {
        if (line.key == key)
            texts.append(line.text);
    }
    return texts.join(QLatin1Char('\n'));
}

QWidget* OrderCard::buildPaymentBadge(QWidget* parent)
{
    // No badge for an internal order, for a user who may not see prices, or when the gross revenue
    // is zero or less.
    if (m_order.isInternal || !m_rights.canViewPrices || m_order.revenueGross <= 0)
        return nullptr;
    const bool paid = m_order.paymentStatus == QLatin1String("paid");
    // The payment status alone decides between the two texts; the outstanding amount is only read
    // for an order not marked as paid. The explicit QString gives both branches one type even
    // where joining strings yields a QStringBuilder.
    const QString badgeText = paid ? QStringLiteral("✓ ZAPŁACONO")
                                   : QString(QStringLiteral("DO ZAPŁATY: ")
                                             + formatCardAmount(m_order.outstandingAmount()) + QStringLiteral(" zł"));
    auto* badge = new QLabel(badgeText, parent);
    badge->setObjectName(QStringLiteral("order-payment-badge"));
    QFont font = badge->font();
    font.setWeight(QFont::Black);
    badge->setFont(font);
    badge->setProperty("paid", paid);
    return badge;
}

QWidget* OrderCard::buildActionArea(QWidget* parent)
{
    auto* area = new QWidget(parent);
    area->setObjectName(QStringLiteral("order-actions"));

    // The compact form returns early with a stage label and one button, so none of the
    // rights-based controls below are made for it.
    if (m_options.compact) {
        auto* column = new QVBoxLayout(area);
        column->setContentsMargins(0, 0, 0, 0);
        column->setAlignment(Qt::AlignRight);
        auto* pill = new QLabel(label(m_order.status), area);
        pill->setObjectName(QStringLiteral("order-stage-pill"));
        pill->setProperty("stage", name(m_order.status));
        column->addWidget(pill, 0, Qt::AlignRight);
        auto* open = new QPushButton(orderCardActionText(OrderCardAction::open), area);
        open->setObjectName(orderCardActionKey(OrderCardAction::open));
        connect(open, &QPushButton::clicked, this, [this] {
            // The caller's onOpen is optional and runs first; the action is then reported through
            // trigger() in either case.
            if (m_options.onOpen)
                m_options.onOpen();
            trigger(OrderCardAction::open);
        });
        column->addWidget(open, 0, Qt::AlignRight);
        return area;
    }

    const std::optional<Customer> customer = m_store.customerForOrder(m_order);
    // A number made only of spaces counts as missing, and so does an order without a customer.
    const bool hasPhone = customer && !customer->phone.trimmed().isEmpty();
    const OrderCardActionLayout actions =
        orderCardActionLayout(m_order, m_rights, m_options.showActions, m_wide, hasPhone);

    auto* flow = new WrapLayout(8, 8, area);
    if (actions.installation) {
        flow->addWidget(new OrderInstallationTile(m_store, m_order, area));
    }
    // Without the right layout entry the stage is still shown, but as a plain label that cannot be
    // changed.
    if (actions.stageSelector) {
        auto* selector = new QComboBox(area);
        selector->setObjectName(QStringLiteral("order-stage-selector"));
        const QIcon editIcon = cardIcon(QStringLiteral("edit"), colors::primary, devicePixelRatioF());
        // Each item carries its status as data, so both the preselection and the handler go by the
        // value and not by the item's position.
        for (const OrderStatus status : {OrderStatus::accepted, OrderStatus::painted, OrderStatus::collected})
            selector->addItem(editIcon, label(status), QVariant::fromValue(int(status)));
        selector->setCurrentIndex(selector->findData(int(m_order.status)));
        selector->setProperty("stage", name(m_order.status));
        // activated fires only when the user picks an item, so setting the index back inside the
        // handler does not call it again.
        connect(selector, &QComboBox::activated, this, [this, selector](int index) {
            const auto target = OrderStatus(selector->itemData(index).toInt());
            // A pick is only a request, so the box returns to the order's present stage. Picking
            // painted on an accepted order shows accepted again and emits stageChangeRequested
            // with painted; picking accepted emits nothing.
            selector->setCurrentIndex(selector->findData(int(m_order.status)));
            if (target != m_order.status && m_actions)
                Q_EMIT m_actions->stageChangeRequested(m_order.id, target);
        });
        flow->addWidget(selector);
    } else {
        auto* chip = new QLabel(label(m_order.status), area);
        chip->setObjectName(QStringLiteral("order-stage-chip"));
        chip->setProperty("stage", name(m_order.status));
        flow->addWidget(chip);
    }
    if (actions.edit) {
        auto* edit = new QPushButton(orderCardActionText(OrderCardAction::edit), area);
        edit->setObjectName(orderCardActionKey(OrderCardAction::edit));
        connect(edit, &QPushButton::clicked, this, [this] { trigger(OrderCardAction::edit); });
        flow->addWidget(edit);
    }
    if (actions.qrCode) {
        auto* qr = new QPushButton(orderCardActionText(OrderCardAction::qrCode), area);
        qr->setObjectName(orderCardActionKey(OrderCardAction::qrCode));
        qr->setToolTip(QStringLiteral("Wyświetl, wydrukuj lub udostępnij kod QR"));
        connect(qr, &QPushButton::clicked, this, [this] { trigger(OrderCardAction::qrCode); });
        flow->addWidget(qr);
    }
    // One square button per entry, in the order the layout gives. A disabled action keeps its
    // place, and its tooltip text is asked for with that state.
    for (const OrderCardControl& control : actions.iconButtons) {
        auto* button = new QToolButton(area);
        button->setObjectName(orderCardActionKey(control.action));
        button->setToolTip(orderCardActionText(control.action, control.enabled));
        button->setIcon(cardIcon(iconFor(control.action),
                                 control.action == OrderCardAction::sms ? QColor(Qt::white) : colors::primary,
                                 devicePixelRatioF()));
        button->setIconSize(QSize(20, 20));
        button->setFixedSize(36, 36);
        button->setEnabled(control.enabled);
        button->setProperty("orderAction", control.action == OrderCardAction::sms ? QStringLiteral("filled")
                                                                                  : QStringLiteral("tonal"));
        // Copied for the lambda, because control refers into a local list that is gone by the time
        // the button is clicked.
        const OrderCardAction action = control.action;
        connect(button, &QToolButton::clicked, this, [this, action] { trigger(action); });
        flow->addWidget(button);
    }
    if (actions.menuButton) {
        auto* more = new QToolButton(area);
        more->setObjectName(QStringLiteral("order-action-more"));
        more->setToolTip(QStringLiteral("Więcej"));
        more->setIcon(cardIcon(QStringLiteral("more-vertical"), colors::primary, devicePixelRatioF()));
        more->setIconSize(QSize(20, 20));
        more->setFixedSize(36, 36);
        // The button has no action of its own, so a press opens the menu straight away.
        more->setPopupMode(QToolButton::InstantPopup);
        // The menu is a child of the button and goes with it when the card is rebuilt.
        auto* menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("order-more-menu"));
        // Menu entries use the same object names and the same trigger() as the buttons, so an
        // action behaves alike wherever the layout puts it.
        for (const OrderCardControl& control : actions.menu) {
            QAction* entry = menu->addAction(orderCardActionText(control.action));
            entry->setObjectName(orderCardActionKey(control.action));
            entry->setEnabled(control.enabled);
            const OrderCardAction action = control.action;
            connect(entry, &QAction::triggered, this, [this, action] { trigger(action); });
        }
        more->setMenu(menu);
        flow->addWidget(more);
    }
    return area;
}

void OrderCard::trigger(OrderCardAction action)
{
    if (action == OrderCardAction::sms) {
        // Texting the customer is the card's own flow, with the ready-message template.
        QCoro::Task<void> flow = sendCustomerSms(this, m_store, m_contact, m_order);
        // The coroutine outlives this call, so it is handed over with the card as its context.
        startDetached(std::move(flow), this);
    }
    // The actions object is optional; without it the card still shows its controls, but nothing is
    // forwarded.
    if (m_actions)
        m_actions->trigger(action, m_order.id);
}

} // namespace tinctoria
