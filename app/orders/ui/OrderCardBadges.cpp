/*
 * Shows the texts that orderCardBadgeTexts returns for an order as a wrapping row of chips, built
 * once in the constructor, so a changed order needs a new widget.
 */
#include "orders/ui/OrderCardBadges.h"

#include "orders/OrderIntakeTexts.h"
#include "orders/ui/blocks/IntakeWidgets.h"
#include "shell/ui/WrapLayout.h"

#include <QLabel>

namespace tinctoria {

OrderCardBadges::OrderCardBadges(const Order& order, bool showPrices, QWidget* parent)
    : QWidget(parent)
    , m_texts(orderCardBadgeTexts(order, showPrices))
{
    setObjectName(QStringLiteral("order-card-badges"));
    auto* row = new WrapLayout(8, 4, this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : std::as_const(m_texts))
        row->addWidget(intake::chipLabel(text, this));
    // Without texts the whole row is hidden and takes no space in a layout.
    setVisible(!m_texts.isEmpty());
}

} // namespace tinctoria
