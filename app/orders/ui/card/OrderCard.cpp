#include "orders/ui/card/OrderCard.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "orders/CustomerContact.h"
#include "orders/OrderCardText.h"
#include "orders/ui/FlowLayout.h"
#include "orders/ui/OrderPhotoStrip.h"
#include "orders/ui/card/CustomerContactActions.h"
#include "orders/ui/card/CustomerSmsFlow.h"
#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/card/OrderColourTile.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"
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

constexpr int rightColumnWidth = 420;

QString iconFor(OrderCardAction action)
{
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

QLabel* line(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// One drawing per icon: a card is built often, and the multi-size icons of the shell draw each icon ten times.
QIcon cardIcon(const QString& name, const QColor& colour, qreal devicePixelRatio)
{
    return QIcon(iconPixmap(name, colour, 20, devicePixelRatio));
}

QString rgba(const QColor& colour, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// Colours come from the cards' style sheet (a palette set on a widget under a style sheet is not used).
void setTone(QLabel* label, const QString& tone) { label->setProperty("tone", tone); }

QString serviceTone(ServiceLineKind kind)
{
    switch (kind) {
    case ServiceLineKind::surfacePreparation:
        return QStringLiteral("orange");
    case ServiceLineKind::sandblasting:
        return QStringLiteral("violet");
    case ServiceLineKind::clearcoat:
        return QStringLiteral("blue");
    case ServiceLineKind::primer:
        return QStringLiteral("green");
    }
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
    // Inside a list the list carries the sheet once for all its cards; a card on its own carries it itself.
    if (!parent)
        setStyleSheet(styleSheetText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    m_wide = parent ? parent->width() >= wideFrom : true;
    // Starts at its host's width, so that the first resize does not build the other form for a moment.
    if (parent)
        resize(parent->width(), height());
    build();
}

QString OrderCard::styleSheetText()
{
    QString sheet = QStringLiteral(
        "QLabel[role=\"badge\"] { background: #FFF1D6; color: #7A4B00; border-radius: 10px; padding: 2px 8px; "
        "font-size: 12px; }"
        "QFrame#order-service-scope { border: 1px solid #DBE0E4; border-radius: 8px; }"
        "QFrame#order-paint-warnings { background: #FFF4E5; border: 1px solid #F0B35B; border-radius: 8px; }"
        "QLabel#order-payment-badge { background: white; border-radius: 8px; padding: 4px 10px; }"
        "QLabel#order-payment-badge[paid=\"true\"] { color: #0B7056; border: 2px solid #0B7056; }"
        "QLabel#order-payment-badge[paid=\"false\"] { color: #B32045; border: 2px solid #B32045; }"
        "QPushButton#order-action-edit { background: white; color: #171E26; }"
        "QToolButton[tone=\"tonal\"] { background: #E3EAFB; border: none; border-radius: 18px; }"
        "QToolButton[tone=\"tonal\"]:hover { background: #CFDBF7; }"
        "QToolButton[tone=\"filled\"] { background: #171E26; border: none; border-radius: 18px; }"
        "QToolButton[tone=\"filled\"]:disabled { background: #C9CFD5; }"
        "QToolButton#order-action-more { border: none; border-radius: 18px; }"
        "QToolButton#order-action-more::menu-indicator { image: none; }"
        "QFrame#customer-contact { border: 1px solid #DBE0E4; border-radius: 10px; background: #F7F9FA; }"
        "QFrame#customer-contact QPushButton { padding: 0px 6px; min-width: 0px; min-height: 36px; }"
        "QLabel[tone=\"secondary\"] { color: #515B64; }"
        "QLabel[tone=\"error\"] { color: #B32045; font-weight: bold; }"
        "QLabel[tone=\"green\"] { color: #0B7056; }"
        "QLabel[tone=\"orange\"] { color: #FF7010; }"
        "QLabel[tone=\"violet\"] { color: #5830D6; }"
        "QLabel[tone=\"blue\"] { color: #1656E8; }");
    for (const OrderStatus status : {OrderStatus::accepted, OrderStatus::painted, OrderStatus::collected}) {
        const QColor colour = stageColour(status);
        const QString stage = QStringLiteral("[stage=\"") + name(status) + QStringLiteral("\"]");
        sheet +=
            QStringLiteral("QFrame#order-stage-bar%1 { background: %2; border-radius: 2px; }"
                           "QLabel#order-stage-chip%1 { background: %3; border-radius: 12px; padding: 4px 10px; }"
                           "QLabel#order-stage-pill%1 { background: %3; border: 1px solid %2; border-radius: 12px; "
                           "padding: 3px 10px; }"
                           "QComboBox#order-stage-selector%1 { background: %3; border: 1px solid %2; "
                           "border-radius: 8px; padding: 4px 8px; }")
                .arg(stage, colour.name(), rgba(colour, 31));
    }
    return sheet;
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
    return colors::cyan;
}

void OrderCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const bool wide = event->size().width() >= wideFrom;
    if (wide == m_wide)
        return;
    m_wide = wide;
    build();
    Q_EMIT layoutChanged(m_wide);
}

void OrderCard::build()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_content->setObjectName(m_wide ? QStringLiteral("order-card-wide") : QStringLiteral("order-card-narrow"));
    layout()->addWidget(m_content);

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
}

QWidget* OrderCard::buildContactPanel(QWidget* parent)
{
    auto* panel = new CustomerContactActions(
        m_order, m_store.customerForOrder(m_order), m_contact.openUrl,
        [this] {
            QCoro::Task<void> flow = sendCustomerSms(this, m_store, m_contact, m_order, orderContactGreeting(m_order));
            startDetached(std::move(flow), this);
        },
        parent);
    if (m_wide)
        panel->setFixedWidth(300);
    return panel;
}

QWidget* OrderCard::buildMainRow(QWidget* parent)
{
    const WorkshopData& data = m_store.data();
    OrderCardFacts facts;
    facts.customer = m_store.customerForOrder(m_order);
    facts.assignment = m_store.assignmentForOrder(m_order.id);
    facts.powders = data.powders;
    facts.coatingRecords = data.coatingRecords;
    facts.powderKgPerM2 = data.powderKgPerM2;
    facts.powderKgPerWheel = data.powderKgPerWheel;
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

    QLabel* title = line(text.title, info, QStringLiteral("order-title"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addWidget(line(text.customerLine, info, QStringLiteral("order-customer")));

    if (text.colour) {
        auto* colourRow = new QHBoxLayout;
        colourRow->setSpacing(8);
        colourRow->addWidget(new OrderColourTile(*text.colour, text.colourFinish, QSize(46, 28), info));
        colourRow->addWidget(line(*text.colour, info, QStringLiteral("order-colour")), 1);
        column->addLayout(colourRow);
    }
    if (!m_wide && text.contactPanel)
        column->addWidget(buildContactPanel(info));

    if (!text.badges.isEmpty()) {
        auto* badges = new QWidget(info);
        badges->setObjectName(QStringLiteral("order-badges"));
        auto* flow = new FlowLayout(8, 4, badges);
        for (const QString& badge : text.badges) {
            auto* chip = new QLabel(badge, badges);
            chip->setProperty("role", QStringLiteral("badge"));
            flow->addWidget(chip);
        }
        column->addWidget(badges);
    }
    if (text.assignedTo)
        column->addWidget(line(*text.assignedTo, info, QStringLiteral("order-assigned")));
    if (text.measurements) {
        auto* measurements = new QPushButton(*text.measurements, info);
        measurements->setObjectName(QStringLiteral("order-measurements"));
        measurements->setProperty("variant", QStringLiteral("text"));
        connect(measurements, &QPushButton::clicked, this, [this] { trigger(OrderCardAction::measurements); });
        column->addWidget(measurements, 0, Qt::AlignLeft);
    }

    // "Zakres usługi"
    auto* scope = new QFrame(info);
    scope->setObjectName(QStringLiteral("order-service-scope"));
    auto* scopeColumn = new QVBoxLayout(scope);
    scopeColumn->setContentsMargins(10, 6, 10, 6);
    scopeColumn->setSpacing(2);
    QLabel* scopeTitle = line(QStringLiteral("Zakres usługi"), scope);
    QFont bold = scopeTitle->font();
    bold.setBold(true);
    scopeTitle->setFont(bold);
    scopeColumn->addWidget(scopeTitle);
    if (text.serviceScope.isEmpty())
        scopeColumn->addWidget(line(QStringLiteral("Nie wybrano czynności."), scope));
    for (const ServiceScopeRow& service : text.serviceScope) {
        QString rowText = QStringLiteral("✓ ") + service.title;
        if (!service.detail.isEmpty())
            rowText += QStringLiteral("\n    ") + service.detail;
        scopeColumn->addWidget(line(rowText, scope));
    }
    if (text.wheelPrice)
        scopeColumn->addWidget(line(*text.wheelPrice, scope, QStringLiteral("order-wheel-price")));
    column->addWidget(scope);

    const OrderCardActionLayout actions = orderCardActionLayout(
        m_order, m_rights, m_options.showActions, m_wide, !contactDetailsFor(m_order, facts.customer).phone.isEmpty());
    if (!m_options.compact && !actions.completion.isEmpty()) {
        auto* completion = new QHBoxLayout;
        completion->setSpacing(8);
        for (const OrderCardAction action : actions.completion) {
            auto* button = new QPushButton(orderCardActionText(action), info);
            button->setObjectName(orderCardActionKey(action));
            connect(button, &QPushButton::clicked, this, [this, action] { trigger(action); });
            completion->addWidget(button);
        }
        completion->addStretch(1);
        column->addLayout(completion);
    }

    if (!text.paintWarnings.isEmpty()) {
        auto* warnings = new QFrame(info);
        warnings->setObjectName(QStringLiteral("order-paint-warnings"));
        auto* warningColumn = new QVBoxLayout(warnings);
        warningColumn->setContentsMargins(10, 6, 10, 6);
        QLabel* heading = line(QStringLiteral("⚠ Niski stan farby"), warnings);
        heading->setFont(bold);
        warningColumn->addWidget(heading);
        for (const QString& warning : text.paintWarnings)
            warningColumn->addWidget(line(warning, warnings));
        column->addWidget(warnings);
    }

    for (const ServiceLine& service : text.serviceLines) {
        QLabel* label = line(service.text, info);
        setTone(label, serviceTone(service.kind));
        column->addWidget(label);
    }
    if (text.priceLine)
        column->addWidget(line(*text.priceLine, info, QStringLiteral("order-price")));
    if (text.weightLine) {
        QLabel* weight = line(*text.weightLine, info, QStringLiteral("order-weight"));
        weight->setFont(bold);
        column->addWidget(weight);
    }
    QLabel* accepted = line(text.acceptedLine, info, QStringLiteral("order-accepted"));
    setTone(accepted, QStringLiteral("secondary"));
    column->addWidget(accepted);
    if (text.deadlineLine) {
        QLabel* deadline = line(*text.deadlineLine, info, QStringLiteral("order-deadline"));
        if (text.deadlineOverdue) {
            deadline->setFont(bold);
            setTone(deadline, QStringLiteral("error"));
        } else {
            setTone(deadline, QStringLiteral("green"));
        }
        column->addWidget(deadline);
    }
    column->addStretch(1);
    return main;
}

QWidget* OrderCard::buildPaymentBadge(QWidget* parent)
{
    if (m_order.isInternal || !m_rights.canViewPrices || m_order.revenueGross <= 0)
        return nullptr;
    const bool paid = m_order.paymentStatus == QLatin1String("paid");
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
            if (m_options.onOpen)
                m_options.onOpen();
            trigger(OrderCardAction::open);
        });
        column->addWidget(open, 0, Qt::AlignRight);
        return area;
    }

    const std::optional<Customer> customer = m_store.customerForOrder(m_order);
    const bool hasPhone = customer && !customer->phone.trimmed().isEmpty();
    const OrderCardActionLayout actions =
        orderCardActionLayout(m_order, m_rights, m_options.showActions, m_wide, hasPhone);

    auto* flow = new FlowLayout(8, 8, area);
    if (actions.installation) {
        auto* installation = new QPushButton(orderCardActionText(OrderCardAction::installation), area);
        installation->setObjectName(orderCardActionKey(OrderCardAction::installation));
        installation->setEnabled(m_store.canEditInternalProduction());
        connect(installation, &QPushButton::clicked, this, [this] { trigger(OrderCardAction::installation); });
        flow->addWidget(installation);
    }
    if (actions.stageSelector) {
        auto* selector = new QComboBox(area);
        selector->setObjectName(QStringLiteral("order-stage-selector"));
        const QIcon editIcon = cardIcon(QStringLiteral("edit"), colors::primary, devicePixelRatioF());
        for (const OrderStatus status : {OrderStatus::accepted, OrderStatus::painted, OrderStatus::collected})
            selector->addItem(editIcon, label(status), QVariant::fromValue(int(status)));
        selector->setCurrentIndex(selector->findData(int(m_order.status)));
        selector->setProperty("stage", name(m_order.status));
        connect(selector, &QComboBox::activated, this, [this, selector](int index) {
            const auto target = OrderStatus(selector->itemData(index).toInt());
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
        button->setProperty("tone", control.action == OrderCardAction::sms ? QStringLiteral("filled")
                                                                           : QStringLiteral("tonal"));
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
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("order-more-menu"));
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
        startDetached(std::move(flow), this);
    }
    if (m_actions)
        m_actions->trigger(action, m_order.id);
}

} // namespace tinctoria
