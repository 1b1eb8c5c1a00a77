#pragma once
// Native open and save dialogs.

#include "engine/Plugin.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tinctoria::engine {

struct FileFilter {
    QString name;         // e.g. "Arkusze"
    QStringList patterns; // e.g. {"*.csv", "*.xlsx"}
    bool operator==(const FileFilter&) const = default;
};

struct OpenFileRequest {
    QString title;
    QString initialDirectory; // empty: the platform's choice
    std::vector<FileFilter> filters;
    bool operator==(const OpenFileRequest&) const = default;
};

struct SaveFileRequest {
    QString title;
    QString initialDirectory;
    QString suggestedName;
    std::vector<FileFilter> filters;
    bool operator==(const SaveFileRequest&) const = default;
};

class TINCTORIA_ENGINE_EXPORT FileDialogs : public Plugin {
public:
    // The chosen file's path, none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> openFile(OpenFileRequest request) = 0;
    // The chosen target path, none when the user cancelled. Nothing is written.
    virtual QCoro::Task<std::optional<QString>> saveFile(SaveFileRequest request) = 0;
};

} // namespace tinctoria::engine
