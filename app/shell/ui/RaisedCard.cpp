#include "shell/ui/RaisedCard.h"

#include "shell/ui/CardShadow.h"

#include <QFrame>

namespace tinctoria {

void makeRaisedCard(QFrame& frame)
{
    frame.setProperty("card", true);
    frame.setAttribute(Qt::WA_StyledBackground, true);
    CardShadow::attachTo(frame);
}

} // namespace tinctoria
