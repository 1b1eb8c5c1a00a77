#pragma once

#include <QApplication>
#include <QWidget>

namespace tinctoria {

// Showing a widget inside a shown window lays out every shown ancestor on the spot, so refilling a list of cards
// whose parts come and go would lay out the whole page once per part. Refilled while `box` is hidden, the page is
// laid out once, when the box shows again. A box holding the keyboard focus is refilled in place: hiding it would
// move the focus away.
template<typename Fill>
void fillWhileHidden(QWidget& box, Fill&& fill)
{
    const bool hide = box.isVisible() && !box.isAncestorOf(QApplication::focusWidget());
    if (hide)
        box.hide();
    fill();
    if (hide)
        box.show();
}

} // namespace tinctoria
