#include "orders/ui/card/OrderColourTile.h"

#include <QPainter>
#include <QRegularExpression>

namespace tinctoria {

namespace {

struct KnownColour {
    int code;
    QRgb rgb;
};

// The colours workshops order most; any other text gets the neutral fill.
constexpr KnownColour knownColours[] = {
    {1013, 0xE3D9C6}, {1015, 0xE6D2B5}, {1021, 0xEEC900}, {3000, 0xA72920}, {3020, 0xCC2C24}, {5010, 0x13447C},
    {5015, 0x2874B2}, {6005, 0x0F4336}, {6009, 0x27352A}, {7012, 0x575D5E}, {7015, 0x51565C}, {7016, 0x383E42},
    {7021, 0x2F3234}, {7024, 0x474A50}, {7035, 0xCBD0CC}, {7037, 0x7A7B7A}, {7040, 0x9DA3A6}, {8017, 0x442F29},
    {8019, 0x3D3635}, {9001, 0xE9E0D2}, {9002, 0xD7D5CB}, {9003, 0xECECE7}, {9005, 0x0A0A0D}, {9006, 0xA5A8A6},
    {9007, 0x8F8F8C}, {9010, 0xF7F9EF}, {9016, 0xF7F9F6}, {9011, 0x1C1C1C}, {9017, 0x1E1E1E}, {9018, 0xCFD3CD},
};

} // namespace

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
    static const QRegularExpression number(QStringLiteral("(\\d{4})"));
    const QRegularExpressionMatch match = number.match(colour);
    if (match.hasMatch()) {
        const int code = match.captured(1).toInt();
        for (const KnownColour& known : knownColours) {
            if (known.code == code)
                return QColor::fromRgb(known.rgb);
        }
    }
    return QColor(0xC9, 0xCF, 0xD5);
}

void OrderColourTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (m_finish.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(m_fill.lightness() < 128 ? Qt::white : Qt::black);
    painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignCenter,
                     painter.fontMetrics().elidedText(m_finish, Qt::ElideRight, width() - 4));
}

} // namespace tinctoria
