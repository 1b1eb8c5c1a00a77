#include "sync/LocalDataFilePath.h"

#include <QDir>

namespace tinctoria {

QString localDataFileName(const QString& projectRef, const QString& legacyProjectRef)
{
    const QString stem = QStringLiteral("tinctoria_desk_data_v2");
    if (projectRef == legacyProjectRef)
        return stem + QStringLiteral(".json");
    return stem + QLatin1Char('_') + projectRef + QStringLiteral(".json");
}

QString localDataFilePath(const QString& projectRef, const QString& legacyProjectRef)
{
    // An empty APPDATA would put the folder at the file-system root; it counts as unset.
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("Tinctoria")) + QLatin1Char('/')
           + localDataFileName(projectRef, legacyProjectRef);
}

} // namespace tinctoria
