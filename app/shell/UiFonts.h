#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria {

// The two families every text of the application is set in.
inline constexpr const char* uiFontFamily = "TinctoriaSegoe";
inline constexpr const char* uiBoldFontFamily = "TinctoriaSegoeBold";

// One font file to register under one of our family names.
struct UiFontSource {
    QString family;
    QString path;
};

// "<WINDIR>/Fonts", with "C:\Windows" when WINDIR is unset or empty.
QString windowsFontsFolder(const QString& windir);
// The system UI font and its bold cut in that folder, as our two families.
QList<UiFontSource> windowsUiFonts(const QString& fontsFolder);

// Registers each file under its family name, one after the other; a missing or unreadable file or bad font data
// skips that one without a message. Returns the families registered.
QStringList registerUiFonts(const QList<UiFontSource>& sources);

} // namespace tinctoria
