/*
 * Puts the company and product names from the version information under a base folder, creates the
 * result when its path is short enough, and returns the path; the base is APPDATA or else the
 * generic data folder.
 */
#include "sync/ApplicationSupportFolder.h"

#include "sync/FileError.h"

#include "engine/VersionInfo.h"

#include <QDir>
#include <QStandardPaths>

#include <system_error>

namespace tinctoria {

namespace {
constexpr qsizetype longestCreatedPath = 260;
}

QString applicationSupportFolderIn(const QString& baseFolder)
{
    const QString folder = QDir(baseFolder).filePath(QString::fromLatin1(version::companyName)) + QLatin1Char('/')
                           + QString::fromLatin1(version::productName);
    // A native path of exactly 260 UTF-16 units is still created. The result of mkpath is not
    // looked at, so a returned path does not prove that the folder exists.
    if (QDir::toNativeSeparators(folder).size() <= longestCreatedPath)
        QDir().mkpath(folder);
    return folder;
}

QString applicationSupportFolder()
{
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        throw FileError(QStringLiteral("Nie można ustalić folderu danych aplikacji"), QString(),
                        std::make_error_code(std::errc::no_such_file_or_directory));
    return applicationSupportFolderIn(base);
}

} // namespace tinctoria
