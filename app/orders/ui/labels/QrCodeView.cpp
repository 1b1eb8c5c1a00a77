/*
 * Encodes a text as a QR matrix once, in the constructor, and paints it from that matrix on each
 * repaint. A text that cannot be encoded leaves the matrix empty, and the widget then stays a
 * plain white square.
 */
#include "orders/ui/labels/QrCodeView.h"

#include "base/Errors.h"

#include <QPainter>

namespace tinctoria {

QrCodeView::QrCodeView(const QString& text, int side, int padding, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_padding(padding)
{
    setObjectName(QStringLiteral("qr-code"));
    setAccessibleName(QStringLiteral("qr code"));
    setFixedSize(side, side);
    try {
        m_matrix = encodeQr(text.toUtf8());
    } catch (const FormatError&) {
        m_matrix.reset();
    }
}

QSize QrCodeView::sizeHint() const { return {m_side, m_side}; }

void QrCodeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_matrix)
        return;
    // With side 210 and padding 18 this is a 174 × 174 square starting at (18, 18).
    const QRectF area(m_padding, m_padding, m_side - 2 * m_padding, m_side - 2 * m_padding);
    painter.fillPath(qrModulesPath(*m_matrix, area), Qt::black);
}

} // namespace tinctoria
