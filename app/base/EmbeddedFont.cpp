/*
 * Registers the font compiled into the program with Qt and returns the family name Qt reports for
 * it.
 */
#include "base/EmbeddedFont.h"

#include "base/Errors.h"

#include <QFontDatabase>
#include <QStringList>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void initDocumentFontResource() { Q_INIT_RESOURCE(fonts); }

namespace tinctoria {

QString embeddedDocumentFontFamily(const QString& failureText)
{
    initDocumentFontResource();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NotoSans-Regular.ttf"));
    // A failed load gives a negative id, so it ends in the same throw as a font without families.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw FormatError(failureText);
    return families.first();
}

} // namespace tinctoria
