#include "shell/ui/GrowOnScroll.h"

#include <QScrollArea>
#include <QScrollBar>

namespace tinctoria {

void growOnScroll(QScrollArea& area, QObject& context, std::function<bool()> hasMore, std::function<void()> more)
{
    QScrollBar* bar = area.verticalScrollBar();
    const auto check = [&area, bar, hasMore = std::move(hasMore), more = std::move(more)] {
        if (!area.isVisible() || !hasMore() || bar->value() < bar->maximum() - bar->pageStep())
            return;
        more();
    };
    QObject::connect(bar, &QScrollBar::valueChanged, &context, check);
    // The range changes while the scroll area lays itself out; the cards are added after that has finished.
    QObject::connect(bar, &QScrollBar::rangeChanged, &context, check, Qt::QueuedConnection);
}

} // namespace tinctoria
