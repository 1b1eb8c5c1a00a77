/*
 * Builds a customer's card once from the values passed in and reports the user's wishes as
 * signals; the card itself changes no data. A click on the card and the menu's edit entry emit the
 * same signal. Both depend on mayManage, which the constructor uses for the menu and the cursor
 * and keeps for later clicks.
 */
#include "customers/ui/CustomerCard.h"

#include "customers/CustomerCardText.h"
#include "customers/ui/CustomerProfitabilityLine.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

CustomerCard::CustomerCard(const Customer& customer, int orderCount,
                           const std::optional<ProfitabilitySummary>& profitability, bool mayManage, QWidget* parent)
    : QFrame(parent)
    , m_mayManage(mayManage)
{
    // The id is part of the name, so the cards on one page can be told apart.
    setObjectName(QStringLiteral("customer-card-") + customer.id);
    setProperty("customerId", customer.id);
    makeRaisedCard(*this);
    setFixedWidth(cardWidth);
    // The hand cursor follows the same condition as the click in mouseReleaseEvent; change both
    // together.
    if (mayManage)
        setCursor(Qt::PointingHandCursor);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 10, 14);
    column->setSpacing(10);
    // Created without a parent; addLayout below hands it to the column, which then owns it.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    column->addLayout(row);

    auto* avatar = new QLabel(customerInitial(customer.name), this);
    avatar->setObjectName(QStringLiteral("customer-avatar"));
    // The radius of 20 in the style is half of this size, which makes the square a circle; change
    // them together.
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: #E3EAFB; color: #1656E8; border-radius: 20px; "
                                         "font-weight: 700; font-size: 17px;"));
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(customer.name, this);
    name->setObjectName(QStringLiteral("customer-name"));
    // The card's width is fixed, so a long name has to wrap and the card grows in height.
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    texts->addWidget(name);
    auto* lines = new QLabel(customerCardLines(customer, orderCount).join(QLatin1Char('\n')), this);
    lines->setObjectName(QStringLiteral("customer-lines"));
    lines->setWordWrap(true);
    lines->setProperty("textRole", QStringLiteral("secondary"));
    texts->addWidget(lines);
    // The stretch gives the texts the spare width, which keeps the menu button at the right edge.
    row->addLayout(texts, 1);

    auto* options = new QToolButton(this);
    options->setObjectName(QStringLiteral("customer-options"));
    options->setToolTip(QStringLiteral("Opcje klienta"));
    options->setIcon(appIcon(QStringLiteral("more-vertical"), colors::secondaryText));
    options->setAutoRaise(true);
    // Opens the menu on a plain click; the button has no action of its own.
    options->setPopupMode(QToolButton::InstantPopup);
    options->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // setMenu does not take ownership, so the button is made the parent and deletes the menu with
    // itself.
    auto* menu = new QMenu(options);
    menu->setObjectName(QStringLiteral("customer-options-menu"));
    QAction* edit = menu->addAction(QStringLiteral("Edytuj"));
    edit->setObjectName(QStringLiteral("edit"));
    edit->setEnabled(mayManage);
    // Stays enabled without mayManage, since looking at the history changes nothing.
    QAction* history = menu->addAction(QStringLiteral("Historia zleceń"));
    history->setObjectName(QStringLiteral("history"));
    QAction* remove = menu->addAction(QStringLiteral("Usuń"));
    remove->setObjectName(QStringLiteral("delete"));
    remove->setEnabled(mayManage);
    options->setMenu(menu);
    // Signals connected to signals: the action's checked argument is dropped on the way.
    connect(edit, &QAction::triggered, this, &CustomerCard::editRequested);
    connect(history, &QAction::triggered, this, &CustomerCard::historyRequested);
    connect(remove, &QAction::triggered, this, &CustomerCard::deleteRequested);
    row->addWidget(options, 0, Qt::AlignTop);

    // Whether prices may be seen is decided by the caller; none simply leaves the line out.
    if (profitability)
        column->addWidget(new CustomerProfitabilityLine(*profitability, this));
}

// Clicks on the labels arrive here because a QLabel passes them on to its parent, while the
// options button keeps its own.
void CustomerCard::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // The widget that took the press also gets the release, even outside its area; the rect check
    // lets the user cancel by dragging off the card. The signal comes last, so nothing here
    // touches the card after its handlers ran.
    if (event->button() == Qt::LeftButton && m_mayManage && rect().contains(event->position().toPoint()))
        emit editRequested();
}

} // namespace tinctoria
