#include "base/XmlDeclarations.h"

namespace tinctoria {

bool hasXmlDeclarations(QStringView text)
{
    return text.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive);
}

} // namespace tinctoria
