#include "shell/ui/GrowOnScroll.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace tinctoria {

namespace {

// Runs its check after every resize of the list's canvas or of the view, once the layout that resized them has
// finished: a canvas that grew may still not fill the view, and a window made taller may show its end.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject& context, std::function<void()> check)
        : QObject(&context)
        , m_check(std::move(check))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, m_check, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_check;
};

} // namespace

void growOnScroll(QScrollArea& area, QObject& context, std::function<bool()> hasMore, std::function<void()> more)
{
    QScrollBar* bar = area.verticalScrollBar();
    // Scrolling asks for more a page before the end; a resize only while nothing scrolls, so a list that just
    // opened keeps its first step and a new search shown from the end does not grow by itself.
    const auto check = [&area, bar, hasMore = std::move(hasMore), more = std::move(more)](bool scrolled) {
        // Rows added since the resize are only measured by their layout: run the pending layouts first, or the
        // list would still look too short to scroll and grow for nothing.
        if (!scrolled)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const bool wanted = scrolled ? bar->value() >= bar->maximum() - bar->pageStep() : bar->maximum() == 0;
        if (area.isVisible() && wanted && hasMore())
            more();
    };
    QObject::connect(bar, &QScrollBar::valueChanged, &context, [check] { check(true); });
    auto* watcher = new ResizeWatcher(context, [check] { check(false); });
    if (area.widget())
        area.widget()->installEventFilter(watcher);
    area.viewport()->installEventFilter(watcher);
}

} // namespace tinctoria
