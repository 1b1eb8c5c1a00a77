/*
 * Shows the further elements of an order as a column of cards, followed by an add button and two
 * summary lines. setItems rebuilds the cards from the list it is given, and the section keeps no
 * copy of that list. Clicks leave as signals, for edit and remove with the list index, so a change
 * becomes visible only when the owner calls setItems again. The enabled state is remembered in
 * m_actionsEnabled and carried over to rebuilt cards.
 */
#include "orders/ui/OrderItemsSection.h"

#include "orders/OrderIntakeTexts.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The button shows only an icon, so the tip also serves as its accessible name for screen readers.
QToolButton* cardButton(const QString& name, const QString& icon, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(appIcon(icon, colors::primary));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

OrderItemsSection::OrderItemsSection(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The cards have a nested layout of their own, so setItems can empty it completely without
    // touching the add button or the summary lines below.
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(6);
    column->addLayout(m_cards);

    m_add =
        new QPushButton(appIcon(QStringLiteral("add"), colors::blue), QStringLiteral("Dodaj kolejną pozycję"), this);
    m_add->setObjectName(QStringLiteral("add-intake-item"));
    m_add->setProperty("variant", QStringLiteral("text"));
    connect(m_add, &QPushButton::clicked, this, &OrderItemsSection::addRequested);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(m_add);
    addRow->addStretch(1);
    column->addLayout(addRow);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("intake-items-total"));
    m_total->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_total->setWordWrap(true);
    column->addWidget(m_total);
    m_pricing = new QLabel(this);
    m_pricing->setObjectName(QStringLiteral("intake-items-pricing"));
    m_pricing->setProperty("textRole", QStringLiteral("secondary"));
    m_pricing->setWordWrap(true);
    column->addWidget(m_pricing);
    // Both lines stay hidden until setItems receives at least one element.
    m_total->hide();
    m_pricing->hide();
}

// Replaces all cards. The totals are taken from the caller as they are and not summed from the
// items here.
void OrderItemsSection::setItems(const QList<OrderItem>& items, qint64 totalQuantity, double totalArea,
                                 bool pricedPerPiece, bool showArea)
{
    // A card's own button may be the one reporting right now: its card goes later, after the click has returned.
    while (QLayoutItem* old = m_cards->takeAt(0)) {
        if (QWidget* widget = old->widget()) {
            // deleteLater() leaves the old card among the children until control returns to the
            // event loop. Hiding it and clearing the object names now keeps it off the screen and
            // stops a lookup by name from finding the old card instead of the new one with the
            // same position.
            widget->hide();
            widget->setObjectName(QString());
            for (QWidget* child : widget->findChildren<QWidget*>())
                child->setObjectName(QString());
            widget->deleteLater();
        }
        // takeAt() passes ownership of the layout item to the caller. Deleting the item does not
        // delete the widget it held, which is why the card is dealt with separately.
        delete old;
    }
    for (int i = 0; i < items.size(); ++i) {
        const OrderItem& item = items.at(i);
        // The first element has no card here, so index 0 becomes position 2: three items give
        // cards 2, 3 and 4. The position is used for names and texts, while the signals carry the
        // plain index.
        const int position = i + 2;
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("intake-item-card-%1").arg(position));
        makeRaisedCard(*card);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 6, 8);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* title = new QLabel(QStringLiteral("%1. %2").arg(position).arg(item.name), card);
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        title->setWordWrap(true);
        text->addWidget(title);
        auto* details = new QLabel(furtherItemLine(item, showArea), card);
        details->setProperty("textRole", QStringLiteral("secondary"));
        details->setWordWrap(true);
        text->addWidget(details);
        row->addLayout(text, 1);
        auto* edit = cardButton(QStringLiteral("intake-item-edit-%1").arg(position), QStringLiteral("edit"),
                                QStringLiteral("Edytuj pozycję %1").arg(position), card);
        auto* remove = cardButton(QStringLiteral("intake-item-remove-%1").arg(position), QStringLiteral("close"),
                                  QStringLiteral("Usuń pozycję %1").arg(position), card);
        // setActionsEnabled() reaches only buttons that exist when it is called, so new ones must
        // take the remembered state here.
        edit->setEnabled(m_actionsEnabled);
        remove->setEnabled(m_actionsEnabled);
        // The index is captured by value and matches the list of this call. Cards are rebuilt on
        // each setItems, so an index does not go stale after an element is removed.
        connect(edit, &QToolButton::clicked, this, [this, i] { emit editRequested(i); });
        connect(remove, &QToolButton::clicked, this, [this, i] { emit removeRequested(i); });
        row->addWidget(edit);
        row->addWidget(remove);
        m_cards->addWidget(card);
    }
    const bool any = !items.isEmpty();
    m_total->setVisible(any);
    m_pricing->setVisible(any);
    if (any) {
        m_total->setText(itemsTotalLine(items.size(), totalQuantity, totalArea, showArea));
        m_pricing->setText(itemsPricingNote(pricedPerPiece));
    }
}

// The flag is stored for cards built later, then applied to those already shown. The add button is
// a QPushButton, so the search for QToolButton children misses it and it is set on its own.
void OrderItemsSection::setActionsEnabled(bool enabled)
{
    m_actionsEnabled = enabled;
    m_add->setEnabled(enabled);
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setEnabled(enabled);
}

} // namespace tinctoria
