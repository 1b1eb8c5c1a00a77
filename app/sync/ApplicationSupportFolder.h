#pragma once

#include <QString>

namespace tinctoria {

// The per-user folder of the application's own feature files (order list views, registers, stocktakes …):
// "<APPDATA>/<company name>/<product name>", named by the program's version information. Where APPDATA is unset or
// empty (a Linux desktop), the user's data folder (XDG_DATA_HOME, usually ~/.local/share) takes its place.
//
// The folder is created here when its path has at most 260 characters, the longest path older Windows file
// functions accept; a longer one is returned uncreated and the first write that needs it fails. Throws FileError
// when neither APPDATA nor a user data folder is known.
QString applicationSupportFolder();

// The same rule over a given base folder, for callers and tests that already know it.
QString applicationSupportFolderIn(const QString& baseFolder);

} // namespace tinctoria
