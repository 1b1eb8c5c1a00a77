#pragma once

#include <QString>

class QWidget;

namespace tinctoria {

// A short message at the bottom of the window, for 4 seconds; a newer message replaces one still shown. A failure
// shows on the theme's error colour (the bar's "tone" property reads "error"), anything else on navy ("info").
void showSnackBar(QWidget* anchor, const QString& text, bool failure = false);

inline constexpr int snackBarDurationMs = 4000;

} // namespace tinctoria
