#pragma once

class QPushButton;

namespace tinctoria {

// Keeps the button at least as wide as its caption needs, and at least `atLeast` pixels, each time it is polished or
// shown: the application's style sheet lets a layout squeeze a button down to the sheet's small minimum. Called again
// on the same button, it only changes `atLeast`.
void keepCaptionWhole(QPushButton* button, int atLeast = 0);

} // namespace tinctoria
