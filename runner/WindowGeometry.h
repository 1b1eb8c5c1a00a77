#pragma once
// Window geometry in physical pixels from logical pixels and a screen's DPI.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace tinctoria::runner {

inline constexpr int baseDpi = 96;

// Origin and size each multiplied by dpi / 96 and truncated to whole pixels.
QRect scaledWindowRect(QPoint origin, QSize size, int dpi);

// The DPI of the screen under a point (the nearest screen when none lies under it).
using DpiSource = std::function<int(QPoint point)>;
int screenDpiAt(QPoint point);

} // namespace tinctoria::runner
