/*
 * Shows the activity history of one order as a vertical list of widgets. The list is in one of
 * three states: loading, failed, or showing events, where an empty list of events gets its own
 * message. Each show method first calls clear() and then fills the same layout, so the states
 * replace each other and can be called in any order.
 */
#include "orders/ui/details/OrderHistoryList.h"

#include "orders/OrderHistory.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QString iconName(OrderHistoryIcon icon)
{
    switch (icon) {
    case OrderHistoryIcon::accepted:
        return QStringLiteral("parcel");
    case OrderHistoryIcon::statusChanged:
        return QStringLiteral("swap");
    case OrderHistoryIcon::paymentChanged:
        return QStringLiteral("money");
    case OrderHistoryIcon::note:
        return QStringLiteral("edit-note");
    }
    // Reached only for a value outside the cases above; it falls back to the note icon, so the
    // function returns a name on every path.
    return QStringLiteral("edit-note");
}

// Builds an icon badge at the left, aligned to the top, with title and subtitle wrapping beside
// it. The row belongs to the parent, and clear() deletes it.
QWidget* eventRow(const OrderActivity& event, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("history-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto* badge = new QLabel(row);
    const QString icon = iconName(orderHistoryIcon(event.eventType));
    badge->setObjectName(QStringLiteral("history-icon"));
    // Keeps the icon's name readable on the widget, since it cannot be recovered from the pixmap.
    badge->setProperty("iconName", icon);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    // The radius is half of the 36 pixel side, which makes the badge a circle; the 20 pixel icon
    // leaves 8 pixels on each side.
    badge->setStyleSheet(QStringLiteral("background: rgba(22, 86, 232, 28); border-radius: 18px;"));
    badge->setPixmap(iconPixmap(icon, colors::blue, 20, row->devicePixelRatioF()));
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(orderHistoryTitle(event), row);
    title->setObjectName(QStringLiteral("history-title"));
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* subtitle = new QLabel(orderHistorySubtitle(event), row);
    subtitle->setObjectName(QStringLiteral("history-subtitle"));
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

OrderHistoryList::OrderHistoryList(QWidget* parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("order-history"));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    // Starts in the loading state, so the list is not blank before the first result.
    showLoading();
}

// takeAt(0) returns null once the layout is empty, which ends the loop.
void OrderHistoryList::clear()
{
    // Nothing here is inside an event of its own, so the old rows can go at once.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted; dropping only the item would
        // leave the old row visible under this widget.
        delete item->widget();
        delete item;
    }
}

void OrderHistoryList::showLoading()
{
    clear();
    auto* ring = new QProgressBar(this);
    ring->setObjectName(QStringLiteral("history-progress"));
    // An equal minimum and maximum of 0 makes the bar a busy indicator without a percentage.
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setMaximumWidth(120);
    m_rows->addWidget(ring);
}

void OrderHistoryList::showFailure()
{
    clear();
    auto* text = new QLabel(QStringLiteral("Nie udało się pobrać historii. Spróbuj ponownie po synchronizacji."), this);
    text->setObjectName(QStringLiteral("history-message"));
    text->setProperty("textRole", QStringLiteral("error"));
    text->setWordWrap(true);
    m_rows->addWidget(text);
}

void OrderHistoryList::showEvents(const QList<OrderActivity>& events)
{
    clear();
    if (events.isEmpty()) {
        auto* text = new QLabel(QStringLiteral("Historia pojawi się po zsynchronizowaniu zlecenia."), this);
        text->setObjectName(QStringLiteral("history-message"));
        text->setProperty("textRole", QStringLiteral("secondary"));
        text->setWordWrap(true);
        m_rows->addWidget(text);
        return;
    }
    // Rows appear in the order of the given list; nothing is sorted here.
    for (const OrderActivity& event : events)
        m_rows->addWidget(eventRow(event, this));
}

} // namespace tinctoria
