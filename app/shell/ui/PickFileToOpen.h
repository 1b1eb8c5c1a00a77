#pragma once

#include "engine/FileDialogs.h"
#include "records/PickedFile.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>
#include <vector>

namespace tinctoria {

// The dialog's type groups for the extensions ("xlsx", "csv" …): none for no extensions (every file shows), else
// one group "Pliki" holding them all.
std::vector<engine::FileFilter> fileTypeGroups(const QStringList& extensions);

// The platform's open-file dialog for one existing file, with the type groups of fileTypeGroups and the confirm
// label "Otwórz". None when the user cancelled; the file is not read here.
QCoro::Task<std::optional<PickedFile>> pickFileToOpen(engine::FileDialogs& dialogs, QStringList extensions);

} // namespace tinctoria
