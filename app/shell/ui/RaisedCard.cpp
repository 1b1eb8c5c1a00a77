#include "shell/ui/RaisedCard.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>

namespace tinctoria {

void makeRaisedCard(QFrame& frame)
{
    frame.setProperty("card", true);
    frame.setAttribute(Qt::WA_StyledBackground, true);
    auto* shadow = new QGraphicsDropShadowEffect(&frame);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0x17, 0x1E, 0x26, 28));
    frame.setGraphicsEffect(shadow);
}

} // namespace tinctoria
