#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace tinctoria {

// The soft shadow under a raised card, painted in a paint event of its own by a widget that stays right under the
// card among its siblings (so the cards above and below overlap it as they did). The card itself is painted as any
// widget is: a graphics effect would render it, with all it holds, into an image and blur that at every repaint.
//
// The shadow is the one the cards had from a drop-shadow effect (blur 24, 4 px down, the primary colour at 11 %). It
// is taken once from that very effect on a card of the theme and drawn in nine pieces, the corners as they are and
// the edges stretched, so it looks as before at any size.
class CardShadow : public QWidget {
    Q_OBJECT
public:
    static constexpr int blurRadius = 24;
    static constexpr int offsetY = 4;
    // How far the shadow reaches past the card on each side.
    static constexpr QMargins reach{blurRadius, blurRadius - offsetY, blurRadius, blurRadius + offsetY};

    // Gives `card` its shadow, which follows it (place, size, visibility, stacking, parent) until the card goes.
    static void attachTo(QWidget& card);

    // The shadow for a card of this size: an image of the card's rectangle grown by `reach`, premultiplied. What lies
    // under the card's opaque inside is left empty.
    static QImage imageFor(QSize cardSize, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit CardShadow(QWidget& card);
    void follow();

    friend class CardShadowFollower;
    QPointer<QWidget> m_card;
};

} // namespace tinctoria
