#pragma once
// What the engine needs to start: where its files are and how to enter the application library.

#include "engine/EngineExport.h"

#include <QString>

#include <string>
#include <vector>

namespace tinctoria::engine {

struct TINCTORIA_ENGINE_EXPORT EngineProject {
    QString assetsPath;             // the engine's assets folder
    QString icuDataPath;            // kept for the Windows build layout; the Qt engine needs no ICU file of its own
    QString applicationLibraryPath; // the application library ("app.so")
    QString entryPoint;             // exported entry symbol; empty means the default (defaultAppEntrySymbol)
    std::vector<std::string> entrypointArguments; // UTF-8 texts handed to the engine; the application reads none

    bool operator==(const EngineProject&) const = default;

    // The project of a data folder given relative to `baseDirectory` (absolute folders are taken as they are).
    static EngineProject fromDataFolder(const QString& dataFolder, const QString& baseDirectory);
    // Same, relative to the folder of the running executable.
    static EngineProject fromDataFolder(const QString& dataFolder);
};

// Name of the engine's assets folder inside the data folder.
inline constexpr const char* assetsFolderName = "assets";

} // namespace tinctoria::engine
