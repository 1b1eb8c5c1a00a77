#include "shell/ui/CardShadow.h"

#include "shell/ui/CachedPixmap.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QList>
#include <QPaintEngine>
#include <QPainter>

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
    return cachedPixmap(key, [cardSize, devicePixelRatio] {
        return QPixmap::fromImage(
            shadowUnder(renderCard(cardSize, devicePixelRatio, true), renderCard(cardSize, devicePixelRatio, false)));
    });
}

// Whether the shadow of a card side of this length is drawn stretched: its kept parts at both ends and two pixels
// between. Only at a ratio of 1: on a scaled screen the blur is drawn back at a scale that is not exactly two, so
// its edges shift a little with the card's size, and each size is taken from the effect whole.
bool stretched(int cardLength, qreal devicePixelRatio)
{
    return devicePixelRatio == 1.0 && cardLength >= 2 * keptPart + 2;
}

// The length of the card the pieces are cut from along one side: a stretched side's kept parts and two pixels
// between, plus one where the card's length is odd (the blur works on an image halved in size, which pairs pixels
// from the shadow's top left; a card of the other parity would pair its far edge differently); else the card's own.
int sourceLength(int cardLength, qreal devicePixelRatio)
{
    return stretched(cardLength, devicePixelRatio) ? 2 * keptPart + 2 + cardLength % 2 : cardLength;
}

// One stretch of the shadow along a side, in logical pixels: where it goes, how long, and where in the source it
// comes from and how long it is there.
struct Span {
    int to;
    int length;
    int from;
    int sourceLength;
    bool middle; // along the card's inside
};

// A stretched side: its two ends as they are and, between them, one pixel of the source drawn along the middle.
// Any other side in one piece.
QList<Span> spansOf(int cardLength, int sourceCardLength, int before, int after, bool isStretched)
{
    if (!isStretched)
        return {Span{0, before + cardLength + after, 0, before + cardLength + after, false}};
    const int head = before + keptPart;
    const int tail = keptPart + after;
    return {Span{0, head, 0, head, false}, Span{head, cardLength - 2 * keptPart, head, 1, true},
            Span{before + cardLength - keptPart, tail, before + sourceCardLength - keptPart, tail, false}};
}

// Draws the shadow of a card of `cardSize` with its rectangle grown by `reach` at `target`. Each side long enough is
// stretched from a short card's shadow, so the pieces of cards of many lengths come from a few small pictures.
void drawShadow(QPainter& painter, QRect target, QSize cardSize, qreal devicePixelRatio)
{
    if (cardSize.isEmpty())
        return;
    const bool wide = stretched(cardSize.width(), devicePixelRatio);
    const bool tall = stretched(cardSize.height(), devicePixelRatio);
    const QSize sourceCard(sourceLength(cardSize.width(), devicePixelRatio),
                           sourceLength(cardSize.height(), devicePixelRatio));
    const QPixmap source = shadowPixmap(sourceCard, devicePixelRatio);
    if (!wide && !tall) {
        painter.drawPixmap(target.topLeft(), source);
        return;
    }
    const QMargins& reach = CardShadow::reach;
    const qreal ratio = devicePixelRatio;
    const QList<Span> columns = spansOf(cardSize.width(), sourceCard.width(), reach.left(), reach.right(), wide);
    const QList<Span> rows = spansOf(cardSize.height(), sourceCard.height(), reach.top(), reach.bottom(), tall);
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            // Under the card's inside there is nothing to draw.
            if (row.middle && column.middle)
                continue;
            const QRect to(target.x() + column.to, target.y() + row.to, column.length, row.length);
            const QRectF from(column.from * ratio, row.from * ratio, column.sourceLength * ratio,
                              row.sourceLength * ratio);
            painter.drawPixmap(QRectF(to), source, from);
        }
    }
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
