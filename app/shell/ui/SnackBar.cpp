#include "shell/ui/SnackBar.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace tinctoria {

void showSnackBar(QWidget* anchor, const QString& text)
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
    const int width = std::min(560, std::max(200, window->width() - 32));
    bar->setFixedWidth(width);
    bar->adjustSize();
    bar->move((window->width() - bar->width()) / 2, window->height() - bar->height() - 24);
    bar->raise();
    bar->show();
    if (auto* timer = bar->findChild<QTimer*>(QStringLiteral("snack-bar-timer")))
        timer->start(snackBarDurationMs);
}

} // namespace tinctoria
