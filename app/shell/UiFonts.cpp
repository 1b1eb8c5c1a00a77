#include "shell/UiFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace tinctoria {

QString windowsFontsFolder(const QString& windir)
{
    const QString root = windir.isEmpty() ? QStringLiteral("C:\\Windows") : windir;
    return root + QStringLiteral("/Fonts");
}

QList<UiFontSource> windowsUiFonts(const QString& fontsFolder)
{
    return {
        {QString::fromLatin1(uiFontFamily), fontsFolder + QStringLiteral("/segoeui.ttf")},
        {QString::fromLatin1(uiBoldFontFamily), fontsFolder + QStringLiteral("/segoeuib.ttf")},
    };
}

QStringList registerUiFonts(const QList<UiFontSource>& sources)
{
    QStringList registered;
    for (const UiFontSource& source : sources) {
        QFile file(source.path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            continue;
        // The font loader names a family after the font's own name table; ours is an alias of it, so the theme
        // can name one family whichever file served it.
        QFont::insertSubstitution(source.family, families.first());
        registered.append(source.family);
    }
    return registered;
}

} // namespace tinctoria
