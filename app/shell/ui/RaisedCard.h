#pragma once

class QFrame;

namespace tinctoria {

// A white card with the theme's rounded outline and a soft shadow under it.
void makeRaisedCard(QFrame& frame);

} // namespace tinctoria
