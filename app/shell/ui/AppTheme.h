#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace tinctoria {

// The application's one light theme: a palette, the default font and one style sheet from the resources. There is
// no dark theme: the application stays light whatever the system's setting.
struct AppTheme {
    QPalette palette;
    QFont font;
    QString styleSheet;
};

AppTheme buildAppTheme();
void applyAppTheme(QApplication& application);

// Registers the two UI font families: from the Windows fonts folder when it exists, else the packaged Noto Sans
// cuts. Returns the families registered.
QStringList registerApplicationFonts();

} // namespace tinctoria
