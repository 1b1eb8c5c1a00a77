#pragma once

#include <QPixmap>
#include <QSize>

class QFrame;

namespace tinctoria {

// A white card with the theme's rounded outline and a soft shadow under it.
void makeRaisedCard(QFrame& frame);

// The same card without its own shadow: for many cards of one size whose container draws `raisedCardShadow` under
// each, since a shadow of its own is blurred anew at every repaint of every card.
void makeCardWithoutShadow(QFrame& frame);

// How far the shadow reaches beyond the card on every side.
int raisedCardShadowReach();

// The shadow of a raised card of that size (the card's own area included), `raisedCardShadowReach` larger on every
// side; drawn with its top left corner that far above and left of the card.
QPixmap raisedCardShadow(QSize cardSize, qreal devicePixelRatio);

} // namespace tinctoria
