#include "documents/pdf/DocumentFonts.h"

#include "base/Errors.h"

#include <QFontDatabase>

#include <optional>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void initDocumentFontResource() { Q_INIT_RESOURCE(fonts); }

namespace tinctoria::pdf {

namespace {

// The family of each packaged file, main family first; none when a file cannot be registered.
std::optional<QStringList> registerPackagedFaces()
{
    initDocumentFontResource();
    QStringList families;
    for (const char* path :
         {":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf", ":/fonts/NotoSansMath-Regular.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        const QStringList registered = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (registered.isEmpty())
            return std::nullopt;
        if (!families.contains(registered.first()))
            families.append(registered.first());
    }
    return families;
}

} // namespace

QStringList documentFontFamilies(const QString& failureText)
{
    // Registering again for every document would add the same faces to the font database over and over.
    static const std::optional<QStringList> families = registerPackagedFaces();
    if (!families)
        throw FormatError(failureText);
    return *families;
}

QFont documentFont(const QStringList& families, double pointSize, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace tinctoria::pdf
