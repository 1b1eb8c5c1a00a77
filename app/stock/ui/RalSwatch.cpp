/*
 * Draws RAL colour tiles, either onto a widget or into a picture obtained through cachedPixmap.
 * Both routes end in paintRalSwatch, so a list row and a RalSwatch of the same code, finish and
 * size get the same drawing. The fill is resolved from the code beforehand and passed in as a
 * plain colour.
 */
#include "stock/ui/RalSwatch.h"

#include "shell/ui/CachedPixmap.h"
#include "stock/RalPalette.h"
#include "stock/RalSwatchPattern.h"

#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

namespace {

constexpr qreal cornerRadius = 6.0;
const QColor neutralFill{0xE4, 0xE8, 0xEB};

} // namespace

QColor ralSwatchFill(const QString& code) { return ralColorOf(code).value_or(neutralFill); }

void paintRalSwatch(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& finish)
{
    // The matching restore hands the painter back with the caller's own pen, brush, clip and
    // hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, cornerRadius, cornerRadius);
    // The clip trims the fill and the dots at the rounded corners.
    painter.setClipPath(clip);
    painter.fillRect(rect, fill);
    const RalDots dots = ralDotsFor(ralTextureOf(finish), fill, rect.width(), rect.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(dots.colour);
    // Centres are relative to the tile, as ralDotsFor gets only its width and height: (4, 4) in a
    // tile at (10, 20) lands on (14, 24).
    for (const QPointF& centre : dots.centres)
        painter.drawEllipse(centre + rect.topLeft(), dots.radius, dots.radius);
    // The outline straddles the edge, so the clip would cut away its outer half.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 56), 0));
    painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
    painter.restore();
}

QPixmap ralSwatchPixmap(const QString& code, const QString& finish, QSize size, qreal devicePixelRatio)
{
    // The stock's tiles show the same few colours over and over as the list is filtered and scrolled.
    const QString key = QStringLiteral("tinctoria-ral-swatch-%1|%2|%3x%4@%5")
                            .arg(code, finish)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio);
    // The key holds every value the lambda uses, so tiles that differ in one of them never share
    // an entry.
    return cachedPixmap(key, [&] {
        // A 32 by 32 tile at ratio 2 gets 64 by 64 pixels, while painting still uses 32 by 32
        // units.
        QPixmap pixmap(size * devicePixelRatio);
        pixmap.setDevicePixelRatio(devicePixelRatio);
        // A new pixmap has undefined content, and the corners outside the rounded shape are not
        // painted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintRalSwatch(painter, QRectF(QPointF(0, 0), QSizeF(size)), ralSwatchFill(code), finish);
        painter.end();
        return pixmap;
    });
}

RalSwatch::RalSwatch(const QString& code, const QString& finish, int width, int height, QWidget* parent)
    : QWidget(parent)
    , m_fill(ralSwatchFill(code))
    , m_finish(finish)
{
    setFixedSize(width, height);
    setToolTip(ralSwatchHint(code, finish));
}

void RalSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRalSwatch(painter, QRectF(rect()), m_fill, m_finish);
}

} // namespace tinctoria
