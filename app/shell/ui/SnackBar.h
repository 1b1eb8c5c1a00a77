#pragma once

#include <QString>

class QWidget;

namespace tinctoria {

// A short message at the bottom of the window, for 4 seconds; a newer message replaces one still shown.
void showSnackBar(QWidget* anchor, const QString& text);

inline constexpr int snackBarDurationMs = 4000;

} // namespace tinctoria
