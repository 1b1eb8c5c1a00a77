#pragma once

#include <QObject>

#include <functional>

class QScrollArea;

namespace tinctoria {

// Long card lists make one step of cards at a time and the next when the user scrolls near the end. `more` runs
// when the view is scrolled to within a page of the end, or after a resize when the cards do not fill the view
// (nothing to scroll: a tall window), for as long as `hasMore` says some are left. The area must hold its scrolled
// widget already.
void growOnScroll(QScrollArea& area, QObject& context, std::function<bool()> hasMore, std::function<void()> more);

} // namespace tinctoria
