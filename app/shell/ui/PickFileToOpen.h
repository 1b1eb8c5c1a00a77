#pragma once

#include "records/PickedFile.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace tinctoria::engine {
class FileDialogs;
}

namespace tinctoria {

// The platform's open-file dialog for one existing file, with one file-type group made of the extensions ("xlsx",
// "csv" …) and the confirm label "Otwórz". None when the user cancelled; the file is not read here.
QCoro::Task<std::optional<PickedFile>> pickFileToOpen(engine::FileDialogs& dialogs, QStringList extensions);

} // namespace tinctoria
