/*
 * Gives frames their card look, with a live shadow effect or without one, and renders that same
 * shadow once into a pixmap for containers to draw themselves. Both ways take their effect from
 * cardShadow(), so a change of blur, offset or colour there reaches both.
 */
#include "shell/ui/RaisedCard.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

namespace {

constexpr int shadowBlur = 24;
constexpr int shadowOffsetY = 4;
constexpr int cardCornerRadius = 6;

QGraphicsDropShadowEffect* cardShadow(QObject* parent)
{
    auto* shadow = new QGraphicsDropShadowEffect(parent);
    shadow->setBlurRadius(shadowBlur);
    shadow->setOffset(0, shadowOffsetY);
    shadow->setColor(QColor(0x17, 0x1E, 0x26, 28));
    return shadow;
}

} // namespace

void makeCardWithoutShadow(QFrame& frame)
{
    frame.setProperty("card", true);
    frame.setAttribute(Qt::WA_StyledBackground, true);
}

void makeRaisedCard(QFrame& frame)
{
    makeCardWithoutShadow(frame);
    // The frame takes ownership of the effect and deletes it with itself.
    frame.setGraphicsEffect(cardShadow(&frame));
}

// 24 of blur plus 4 of downward offset make 28. Only the bottom edge needs the offset, but one
// figure for all sides keeps the placing simple.
int raisedCardShadowReach() { return shadowBlur + shadowOffsetY; }

QPixmap raisedCardShadow(QSize cardSize, qreal devicePixelRatio)
{
    const int reach = raisedCardShadowReach();
    // A 200 × 100 card needs 256 × 156; at a pixel ratio of 1.5 the image is 384 × 234 pixels.
    const QSizeF full(cardSize.width() + 2 * reach, cardSize.height() + 2 * reach);
    QImage image((full * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    // Blurred by the very effect a raised card carries, so both look alike.
    QGraphicsScene scene;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(cardSize)), cardCornerRadius, cardCornerRadius);
    QGraphicsPathItem* card = scene.addPath(outline, Qt::NoPen, Qt::white);
    card->setGraphicsEffect(cardShadow(nullptr));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The source starts at (-28, -28), so the card's corner lands 28 px inside the pixmap, with
    // room for the blur.
    scene.render(&painter, QRectF(QPointF(0, 0), full), QRectF(QPointF(-reach, -reach), full));
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace tinctoria
