/*
 * Turns a data folder into the engine's file paths as plain text; nothing checks that the files
 * exist.
 */
#include "engine/EngineProject.h"

#include <QCoreApplication>
#include <QDir>

namespace tinctoria::engine {

EngineProject EngineProject::fromDataFolder(const QString& dataFolder, const QString& baseDirectory)
{
    // With base "/opt/app", "data" leads to "/opt/app/data/app.so", while "/srv/data" ignores the
    // base.
    const QDir data(QDir(baseDirectory).absoluteFilePath(dataFolder));
    EngineProject project;
    project.assetsPath = QDir::cleanPath(data.absoluteFilePath(QString::fromLatin1(assetsFolderName)));
    project.icuDataPath = QDir::cleanPath(data.absoluteFilePath(QStringLiteral("icudtl.dat")));
    project.applicationLibraryPath = QDir::cleanPath(data.absoluteFilePath(QStringLiteral("app.so")));
    return project;
}

EngineProject EngineProject::fromDataFolder(const QString& dataFolder)
{
    // applicationDirPath() needs the QCoreApplication to exist already.
    return fromDataFolder(dataFolder, QCoreApplication::applicationDirPath());
}

} // namespace tinctoria::engine
