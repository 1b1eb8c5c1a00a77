#pragma once

#include <QString>

namespace tinctoria::brand {

inline const QString productName = QStringLiteral("Tinctoria");
// The product's slogan, shown beside the logo in the main shell's wide header.
inline const QString tagline = QStringLiteral("LAKIEROWANIE PROSZKOWE POD KONTROLĄ");

} // namespace tinctoria::brand
