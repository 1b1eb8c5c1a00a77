/*
 * Draws a small fixed-size badge holding a deadline's label, with the due date above it when there
 * is one. The constructor settles the font, the lines and the two colours once. Measuring and
 * painting then both work from those lines, the same font metrics and the same insets, so a change
 * to the spacing in one has to be made in the other.
 */
#include "purchases/ui/PurchaseDeadlineBadge.h"

#include <QDate>
#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

namespace {

constexpr int horizontalInset = 7;
constexpr int verticalInset = 4;
constexpr qreal cornerRadius = 5;

QFont badgeFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor translucent(QColor color)
{
    // The colour came in by value, so the caller's text colour stays opaque while this copy
    // becomes an 8% tint.
    color.setAlphaF(0.08);
    return color;
}

} // namespace

PurchaseDeadlineBadge::PurchaseDeadlineBadge(const PurchaseDeadline& deadline, const std::optional<QString>& dueDate,
                                             QWidget* parent)
    : QWidget(parent)
{
    setFont(badgeFont(font()));
    if (dueDate) {
        // A date that does not parse is left out and the badge shows the label alone; "2024-03-05"
        // becomes "05.03.2024".
        const QDate day = QDate::fromString(*dueDate, Qt::ISODate);
        if (day.isValid())
            m_lines.append(day.toString(QStringLiteral("dd.MM.yyyy")));
    }
    m_lines.append(deadline.label());
    switch (deadline.state) {
    case PurchaseDeadlineState::onTime:
    case PurchaseDeadlineState::reportedPaid:
    case PurchaseDeadlineState::settled:
        m_text = QColor(0x0B, 0x70, 0x56);
        m_background = translucent(m_text);
        break;
    case PurchaseDeadlineState::soon:
        m_text = QColor(0x8A, 0x5A, 0x00);
        // The only state with an opaque background of its own instead of a tint of its text
        // colour.
        m_background = QColor(0xFF, 0xF3, 0xC4);
        break;
    case PurchaseDeadlineState::overdue:
        m_text = QColor(0xB3, 0x20, 0x45);
        m_background = translucent(m_text);
        break;
    case PurchaseDeadlineState::refund:
        m_text = QColor(0x58, 0x30, 0xD6);
        m_background = translucent(m_text);
        break;
    case PurchaseDeadlineState::unknown:
        m_text = QColor(0x5B, 0x6B, 0x7F);
        m_background = translucent(m_text);
        break;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(m_lines.join(QLatin1Char(' ')));
}

QSize PurchaseDeadlineBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& line : m_lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Two lines, the wider 70 px, at a font height of 15 px give 70 + 14 = 84 by 30 + 8 = 38.
    return {width + 2 * horizontalInset, int(m_lines.size()) * metrics.height() + 2 * verticalInset};
}

void PurchaseDeadlineBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(box, m_background);
    painter.setPen(m_text);
    const QFontMetrics metrics(font());
    int top = verticalInset;
    for (const QString& line : m_lines) {
        painter.drawText(QRect(horizontalInset, top, width() - 2 * horizontalInset, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += metrics.height();
    }
}

} // namespace tinctoria
