/*
 * Puts the light theme together as plain data, then installs it on the application, and separately
 * registers the fonts. The theme holds only the font's family name, which registerApplicationFonts
 * ties to a real font, so text gets the intended face only once that has run. Both paths first
 * make the compiled-in resources reachable, since the sheet and the packaged fonts are read from
 * there.
 */
#include "shell/ui/AppTheme.h"

#include "shell/BrandColors.h"
#include "shell/UiFonts.h"
#include "shell/ui/AppResources.h"
#include "shell/ui/AppStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace tinctoria {

AppTheme buildAppTheme()
{
    initAppResources();
    AppTheme theme;
    QPalette& palette = theme.palette;
    const QColor white(Qt::white);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, white);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xF4, 0xF6, 0xF8));
        palette.setColor(group, QPalette::WindowText, colors::primary);
        palette.setColor(group, QPalette::Text, colors::primary);
        palette.setColor(group, QPalette::ButtonText, colors::primary);
        palette.setColor(group, QPalette::Button, white);
        palette.setColor(group, QPalette::Highlight, colors::blue);
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::Link, colors::blue);
        palette.setColor(group, QPalette::PlaceholderText, colors::secondaryText);
        palette.setColor(group, QPalette::ToolTipBase, colors::primary);
        palette.setColor(group, QPalette::ToolTipText, white);
    }
    // Has to follow the loop, which gave the disabled group the same dark text as the others; only
    // the three text roles turn grey.
    const QColor disabledText(0x9A, 0xA3, 0xAB);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);

    theme.font = QFont(QString::fromLatin1(uiFontFamily));
    theme.font.setPixelSize(14);

    // If the sheet cannot be opened, styleSheet stays empty and the palette and font still apply.
    QFile sheet(QStringLiteral(":/theme/app.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        theme.styleSheet = QString::fromUtf8(sheet.readAll());
    return theme;
}

void applyAppTheme(QApplication& application)
{
    const AppTheme theme = buildAppTheme();
    // The application takes ownership of the style.
    QApplication::setStyle(new AppStyle);
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    application.setStyleSheet(theme.styleSheet);
}

QStringList registerApplicationFonts()
{
    initAppResources();
    const QString windowsFolder = windowsFontsFolder(qEnvironmentVariable("WINDIR"));
    // The folder's existence alone decides: a font file missing from it shortens the returned list
    // and does not bring in the packaged cut.
    if (QDir(windowsFolder).exists())
        return registerUiFonts(windowsUiFonts(windowsFolder));
    return registerUiFonts({
        {QString::fromLatin1(uiFontFamily), QStringLiteral(":/fonts/NotoSans-Regular.ttf")},
        {QString::fromLatin1(uiBoldFontFamily), QStringLiteral(":/fonts/NotoSans-Bold.ttf")},
    });
}

} // namespace tinctoria
