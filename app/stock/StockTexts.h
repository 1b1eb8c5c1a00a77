#pragma once
// Texts of the paint stock that more than one file shows.

#include <QString>

namespace tinctoria::stocktexts {

// The tools of the stock that are not built yet answer with this.
inline const QString inPreparation = QStringLiteral("Ta część programu jest w przygotowaniu.");

} // namespace tinctoria::stocktexts
