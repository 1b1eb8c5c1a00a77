/*
 * Keeps one reusable label per window, found again by its object name, so no pointer to it is
 * stored. The first call builds the label with a one-shot hide timer as its child; later calls
 * change text, tone, size and place and start that timer again.
 */
#include "shell/ui/SnackBar.h"

#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace tinctoria {

void showSnackBar(QWidget* anchor, const QString& text, bool failure)
{
    if (!anchor)
        return;
    QWidget* window = anchor->window();
    auto* bar = window->findChild<QLabel*>(QStringLiteral("snack-bar"), Qt::FindDirectChildrenOnly);
    if (!bar) {
        bar = new QLabel(window);
        bar->setObjectName(QStringLiteral("snack-bar"));
        bar->setWordWrap(true);
        bar->setAttribute(Qt::WA_StyledBackground, true);
        auto* timer = new QTimer(bar);
        timer->setObjectName(QStringLiteral("snack-bar-timer"));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, bar, &QWidget::hide);
    }
    bar->setText(text);
    const QString tone = failure ? QStringLiteral("error") : QStringLiteral("info");
    if (bar->property("tone").toString() != tone) {
        bar->setProperty("tone", tone);
        // The style sheet picks the colour by the property; a changed property needs the style applied again.
        bar->style()->unpolish(bar);
        bar->style()->polish(bar);
    }
    // The window's width less 32, held between 200 and 560: a window 400 wide gives 368, one 1000
    // wide gives 560. It is fixed before adjustSize() so that the height comes from the text
    // wrapped at that width, and move() needs that height.
    const int width = std::min(560, std::max(200, window->width() - 32));
    bar->setFixedWidth(width);
    bar->adjustSize();
    bar->move((window->width() - bar->width()) / 2, window->height() - bar->height() - 24);
    bar->raise();
    bar->show();
    // Starting a running timer begins its interval anew, so a replacing message gets its full
    // time.
    if (auto* timer = bar->findChild<QTimer*>(QStringLiteral("snack-bar-timer")))
        timer->start(snackBarDurationMs);
}

} // namespace tinctoria
