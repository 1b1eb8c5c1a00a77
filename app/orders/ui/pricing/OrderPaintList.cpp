/*
 * Lays out a snapshot of an order's services in the constructor and offers no way to update it, so
 * a changed order needs a new panel. The rows come from serviceScopeRows and the price from
 * singlePriceLine; this code only places their texts, one below the other under a heading.
 */
#include "orders/ui/pricing/OrderPaintList.h"

#include "orders/OrderServiceScope.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

OrderPaintList::OrderPaintList(const Order& order, const QList<Powder>& powders, bool showPrices, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("order-service-scope"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("Zakres usługi"), this);
    heading->setProperty("textRole", QStringLiteral("headline"));
    layout->addWidget(heading);

    const QList<ServiceScopeRow> rows = serviceScopeRows(order, powders);
    // With no rows the note stands in for the list; the grid below is still added, but stays
    // empty.
    if (rows.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Nie wybrano czynności."), this);
        none->setProperty("textRole", QStringLiteral("secondary"));
        layout->addWidget(none);
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    int line = 0;
    for (const ServiceScopeRow& row : rows) {
        auto* mark = new QLabel(this);
        mark->setPixmap(iconPixmap(QStringLiteral("check-white"), colors::notice, 16, devicePixelRatioF()));
        mark->setAlignment(Qt::AlignTop);
        auto* title = new QLabel(row.title, this);
        title->setWordWrap(true);
        grid->addWidget(mark, line, 0);
        grid->addWidget(title, line, 1);
        ++line;
        if (!row.detail.isEmpty()) {
            auto* detail = new QLabel(row.detail, this);
            detail->setProperty("textRole", QStringLiteral("secondary"));
            detail->setWordWrap(true);
            // The detail goes in column 1, under its title, so the check mark column stays blank
            // beside it.
            grid->addWidget(detail, line++, 1);
        }
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    const QString price = singlePriceLine(order, showPrices);
    // An empty text means there is no price to show. No label is made then, so a search for its
    // object name finds nothing.
    if (!price.isEmpty()) {
        auto* priceLine = new QLabel(price, this);
        priceLine->setObjectName(QStringLiteral("order-service-scope-price"));
        priceLine->setWordWrap(true);
        layout->addWidget(priceLine);
    }
}

} // namespace tinctoria
