#include "orders/ui/card/OrderColourTile.h"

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
    const QRegularExpressionMatch match = number.match(colour);
    if (match.hasMatch()) {
        if (const std::optional<QColor> known = ralColorOf(QStringLiteral("RAL ") + match.captured(1)))
            return *known;
    }
    return QColor(0xC9, 0xCF, 0xD5);
}

void OrderColourTile::paintTile(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& finish)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (!finish.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        painter.setPen(fill.lightness() < 128 ? Qt::white : Qt::black);
        const QRectF room = rect.adjusted(2, 0, -2, 0);
        painter.drawText(room, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(finish, Qt::ElideRight, int(room.width())));
    }
    painter.restore();
}

void OrderColourTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    paintTile(painter, QRectF(rect()), m_fill, m_finish);
}

} // namespace tinctoria
