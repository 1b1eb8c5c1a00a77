/*
 * Reduces a colour text to a fill once, at construction, and paints that fill with the trimmed
 * finish on each paint event. The fill lookup and the drawing are static, so other views get the
 * same result without a widget.
 */
#include "orders/ui/card/OrderColourTile.h"

#include "shell/ui/OrderCardLines.h"

#include "stock/RalPalette.h"

#include <QPainter>
#include <QRegularExpression>

namespace tinctoria {

OrderColourTile::OrderColourTile(const QString& colour, const QString& finish, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_fill(fillFor(colour))
    , m_finish(finish.trimmed())
{
    setObjectName(QStringLiteral("order-colour-tile"));
    setFixedSize(size);
    setToolTip(m_finish.isEmpty() ? colour : QString(colour + QStringLiteral(" • ") + m_finish));
}

QColor OrderColourTile::fillFor(const QString& colour)
{
    // Any four digits name the colour, also written without a space ("RAL7016"); other texts get the neutral fill.
    static const QRegularExpression number(QStringLiteral("(\\d{4})"));
    // The first four digits in a row win, even inside a longer number: "RAL 70167" looks up "RAL
    // 7016".
    const QRegularExpressionMatch match = number.match(colour);
    if (match.hasMatch()) {
        if (const std::optional<QColor> known = ralColorOf(QStringLiteral("RAL ") + match.captured(1)))
            return *known;
    }
    // Reached both when the text holds no four digits and when the palette lacks the number.
    return QColor(0xC9, 0xCF, 0xD5);
}

void OrderColourTile::paintTile(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& finish)
{
    paintColourTile(painter, rect, fill, finish);
}

void OrderColourTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    paintTile(painter, QRectF(rect()), m_fill, m_finish);
}

} // namespace tinctoria
