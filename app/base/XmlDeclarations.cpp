#include "base/XmlDeclarations.h"

#include <QString>

namespace tinctoria {

bool hasXmlDeclarations(QStringView text)
{
    // Any letter case means: what the upper-cased text would read as a declaration. Only what follows a "<!" (which
    // has no other case) can become one, and upper-casing never shortens a character, so a few characters after each
    // "<!" are upper-cased instead of the whole text.
    constexpr qsizetype window = 16;
    for (qsizetype at = text.indexOf(u"<!"); at >= 0; at = text.indexOf(u"<!", at + 2)) {
        const QString upper = text.mid(at + 2, window).toString().toUpper();
        if (upper.startsWith(u"DOCTYPE") || upper.startsWith(u"ENTITY"))
            return true;
    }
    return false;
}

} // namespace tinctoria
