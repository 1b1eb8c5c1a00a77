#include "shell/ui/CardShadow.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>

namespace tinctoria {

namespace {

const QColor shadowColour(0x17, 0x1E, 0x26, 28);
// The part of the card, from each of its edges, whose shadow is kept as it is: the rounded corner and the stretch
// along the edge over which the blur of the corner fades out completely. Between two such parts the shadow of an
// edge is the same at every point, which is what lets the edges stretch.
constexpr int keptPart = 96;

// The card of the theme alone or with the former effect, drawn onto a transparent image of the shadow's rectangle.
QImage renderCard(QSize cardSize, qreal devicePixelRatio, bool withEffect)
{
    QWidget host;
    auto* card = new QFrame(&host);
    card->setProperty("card", true);
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setGeometry(QRect(QPoint(CardShadow::reach.left(), CardShadow::reach.top()), cardSize));
    host.resize(cardSize.grownBy(CardShadow::reach));
    if (withEffect) {
        auto* effect = new QGraphicsDropShadowEffect(card);
        effect->setBlurRadius(CardShadow::blurRadius);
        effect->setOffset(0, CardShadow::offsetY);
        effect->setColor(shadowColour);
        card->setGraphicsEffect(effect);
    }
    QImage image(QSize(qRound(host.width() * devicePixelRatio), qRound(host.height() * devicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// What the effect added under the card: `withEffect` is the card drawn over its shadow, so where the card lets some
// of it through (outside, and on the rounded corners' soft edge) the shadow is the difference divided by what shows
// through. Under the card's opaque inside nothing shows; it stays empty.
QImage shadowUnder(const QImage& withEffect, const QImage& cardOnly)
{
    QImage shadow(withEffect.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(withEffect.devicePixelRatio());
    for (int y = 0; y < shadow.height(); ++y) {
        const auto* both = reinterpret_cast<const QRgb*>(withEffect.constScanLine(y));
        const auto* card = reinterpret_cast<const QRgb*>(cardOnly.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < shadow.width(); ++x) {
            const int through = 255 - qAlpha(card[x]);
            if (through == 0) {
                out[x] = 0;
                continue;
            }
            const auto part = [through](int total, int cardPart) {
                return qBound(0, qRound(double(total - cardPart) * 255.0 / through), 255);
            };
            const int alpha = part(qAlpha(both[x]), qAlpha(card[x]));
            out[x] = qRgba(std::min(alpha, part(qRed(both[x]), qRed(card[x]))),
                           std::min(alpha, part(qGreen(both[x]), qGreen(card[x]))),
                           std::min(alpha, part(qBlue(both[x]), qBlue(card[x]))), alpha);
        }
    }
    return shadow;
}

QPixmap shadowPixmap(QSize cardSize, qreal devicePixelRatio)
{
    const QString key = QStringLiteral("tinctoria-card-shadow-%1x%2@%3")
                            .arg(cardSize.width())
                            .arg(cardSize.height())
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(
        shadowUnder(renderCard(cardSize, devicePixelRatio, true), renderCard(cardSize, devicePixelRatio, false)));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// The size of the card the nine pieces are cut from for a card of `size`: its kept parts and two pixels between,
// plus one where the card's length is odd. The blur works on an image halved in size, which pairs pixels from the
// shadow's top left; a card of the other parity would pair its right or bottom edge differently.
QSize pieceSourceSize(QSize size)
{
    const auto length = [](int cardLength) { return 2 * keptPart + 2 + cardLength % 2; };
    return {length(size.width()), length(size.height())};
}

// In pieces only where the effect's shadow is the same all along an edge: at a ratio of 1. On a scaled screen the
// blur is drawn back at a scale that is not exactly two, so its edges shift a little with the card's size, and each
// size is taken from the effect whole.
bool drawnInPieces(QSize cardSize, qreal devicePixelRatio)
{
    return devicePixelRatio == 1.0 && cardSize.width() >= 2 * keptPart + 2 && cardSize.height() >= 2 * keptPart + 2;
}

// Draws the shadow of a card of `cardSize` with its rectangle grown by `reach` at `target`.
void drawShadow(QPainter& painter, QRect target, QSize cardSize, qreal devicePixelRatio)
{
    if (cardSize.isEmpty())
        return;
    if (!drawnInPieces(cardSize, devicePixelRatio)) {
        painter.drawPixmap(target.topLeft(), shadowPixmap(cardSize, devicePixelRatio));
        return;
    }
    const QSize sourceCard = pieceSourceSize(cardSize);
    const QPixmap source = shadowPixmap(sourceCard, devicePixelRatio);
    const QMargins& reach = CardShadow::reach;
    // Columns and rows of the pieces, in the source and in the target (logical pixels).
    const int left = reach.left() + keptPart;
    const int top = reach.top() + keptPart;
    const int sourceRight = reach.left() + sourceCard.width() - keptPart;
    const int sourceBottom = reach.top() + sourceCard.height() - keptPart;
    const int targetRight = reach.left() + cardSize.width() - keptPart;
    const int targetBottom = reach.top() + cardSize.height() - keptPart;
    const int rightWidth = keptPart + reach.right();
    const int bottomHeight = keptPart + reach.bottom();
    const qreal ratio = devicePixelRatio;
    const auto piece = [&](QRect to, QRect from) {
        painter.drawPixmap(QRectF(to.translated(target.topLeft())), source,
                           QRectF(from.x() * ratio, from.y() * ratio, from.width() * ratio, from.height() * ratio));
    };
    const int middleWidth = targetRight - left;
    const int middleHeight = targetBottom - top;
    // Corners as they are.
    piece(QRect(0, 0, left, top), QRect(0, 0, left, top));
    piece(QRect(targetRight, 0, rightWidth, top), QRect(sourceRight, 0, rightWidth, top));
    piece(QRect(0, targetBottom, left, bottomHeight), QRect(0, sourceBottom, left, bottomHeight));
    piece(QRect(targetRight, targetBottom, rightWidth, bottomHeight),
          QRect(sourceRight, sourceBottom, rightWidth, bottomHeight));
    // Edges from one column or row of the source each; under the card's inside there is nothing to draw.
    piece(QRect(left, 0, middleWidth, top), QRect(left, 0, 1, top));
    piece(QRect(left, targetBottom, middleWidth, bottomHeight), QRect(left, sourceBottom, 1, bottomHeight));
    piece(QRect(0, top, left, middleHeight), QRect(0, top, left, 1));
    piece(QRect(targetRight, top, rightWidth, middleHeight), QRect(sourceRight, top, rightWidth, 1));
}

} // namespace

// Follows the card: an event filter that lives as the card's child, so it goes with the card and takes the shadow
// (a sibling of the card, in the card's parent) with it.
class CardShadowFollower : public QObject {
public:
    explicit CardShadowFollower(QWidget& card)
        : QObject(&card)
        , m_card(card)
    {
        card.installEventFilter(this);
        placeShadow();
    }
    ~CardShadowFollower() override { delete m_shadow.data(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_card)
            return false;
        switch (event->type()) {
        case QEvent::ParentChange:
            placeShadow();
            break;
        case QEvent::ZOrderChange:
            if (m_shadow)
                m_shadow->stackUnder(&m_card);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (m_shadow)
                m_shadow->follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void placeShadow()
    {
        QWidget* parent = m_card.parentWidget();
        if (!parent) {
            delete m_shadow.data();
            return;
        }
        if (!m_shadow)
            m_shadow = new CardShadow(m_card);
        else if (m_shadow->parentWidget() != parent)
            m_shadow->setParent(parent);
        m_shadow->stackUnder(&m_card);
        m_shadow->follow();
    }

    QWidget& m_card;
    QPointer<CardShadow> m_shadow;
};

CardShadow::CardShadow(QWidget& card)
    : QWidget(card.parentWidget())
    , m_card(&card)
{
    setObjectName(QStringLiteral("card-shadow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CardShadow::attachTo(QWidget& card) { new CardShadowFollower(card); }

void CardShadow::follow()
{
    if (!m_card)
        return;
    setGeometry(m_card->geometry().marginsAdded(reach));
    setVisible(m_card->isVisibleTo(m_card->parentWidget()));
}

QImage CardShadow::imageFor(QSize cardSize, qreal devicePixelRatio)
{
    const QSize size = cardSize.grownBy(reach);
    QImage image(QSize(qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawShadow(painter, QRect(QPoint(), size), cardSize, devicePixelRatio);
    return image;
}

void CardShadow::paintEvent(QPaintEvent*)
{
    if (!m_card)
        return;
    QPainter painter(this);
    // The ratio of what is painted on (a window, or an image the widget is rendered into), as the effect took it.
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    drawShadow(painter, rect(), m_card->size(), device ? device->devicePixelRatioF() : devicePixelRatioF());
}

} // namespace tinctoria
