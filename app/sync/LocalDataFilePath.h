#pragma once

#include <QString>

namespace tinctoria {

// Where the central store keeps its data file: "<APPDATA>/Tinctoria/tinctoria_desk_data_v2_<projectRef>.json", with
// the process's current directory in place of APPDATA when that variable is unset or empty. Installations of the
// legacy backend project keep the older name without the reference ("tinctoria_desk_data_v2.json"). The reference
// is the backend's project reference, already reduced to letters, digits, "_" and "-".
QString localDataFilePath(const QString& projectRef, const QString& legacyProjectRef);

// The file name alone, by the same rule.
QString localDataFileName(const QString& projectRef, const QString& legacyProjectRef);

} // namespace tinctoria
