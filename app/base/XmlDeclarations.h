#pragma once

#include <QStringView>

namespace tinctoria {

// Whether XML text carries a document type or an entity declaration in any letter case: "<!DOCTYPE" or "<!ENTITY"
// in the upper-cased text. Outside documents with either are refused before a parser sees them, so nothing is ever
// expanded or fetched.
bool hasXmlDeclarations(QStringView text);

} // namespace tinctoria
