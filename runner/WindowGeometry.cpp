#include "runner/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tinctoria::runner {

QRect scaledWindowRect(QPoint origin, QSize size, int dpi)
{
    const double scale = static_cast<double>(dpi) / baseDpi;
    const auto scaled = [scale](int value) { return static_cast<int>(std::trunc(value * scale)); };
    return QRect(scaled(origin.x()), scaled(origin.y()), scaled(size.width()), scaled(size.height()));
}

int screenDpiAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return baseDpi;
    // Qt reports a logical DPI with its own device pixel ratio taken out; together they are the monitor's DPI.
    return static_cast<int>(std::lround(screen->logicalDotsPerInch() * screen->devicePixelRatio()));
}

} // namespace tinctoria::runner
