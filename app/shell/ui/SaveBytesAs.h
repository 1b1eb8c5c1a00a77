#pragma once
// The save-as step of every export the user keeps as a file (CSV lists, PDF documents, stocktake files).

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria::engine {
class FileDialogs;
} // namespace tinctoria::engine

namespace tinctoria {

// Opens the platform's save dialog ("Zapisz") with one file-type group made of `extensions` (without dots, e.g.
// {"csv"}) and `suggestedName` filled in. When the user chooses a path, the bytes replace whatever the file held,
// written to a ".tmp" sibling, flushed and renamed over it, and the path is returned; none when the user cancelled.
// A failed write throws FileError and leaves an earlier file of that name as it was. The write runs off the UI thread.
QCoro::Task<std::optional<QString>> saveBytesAs(engine::FileDialogs& dialogs, QStringList extensions, QByteArray bytes,
                                                QString suggestedName);

} // namespace tinctoria
