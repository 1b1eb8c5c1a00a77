/*
 * Resolves the backup folders and builds their names. Each folder function returns a path only
 * after creating it, so callers can write there at once. automaticBackupFolder extends the
 * documents folder with sanitized names, and the job key gives each backend address a name of its
 * own.
 */
#include "sync/BackupFolders.h"

#include "sync/FileError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <filesystem>

namespace tinctoria {

namespace {

QString createdFolder(const QString& path)
{
    // A folder that already exists is no error. The error_code overload reports failures here, so
    // they leave as FileError with the path.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        throw FileError(QStringLiteral("Nie można utworzyć folderu"), path, error);
    return path;
}

} // namespace

QString appDocumentsFolder()
{
    // An empty USERPROFILE would put the folder at the file-system root; it counts as unset.
    QString profile = qEnvironmentVariable("USERPROFILE");
    if (profile.isEmpty())
        profile = QDir::currentPath();
    return createdFolder(QDir(profile).filePath(QStringLiteral("Documents/Tinctoria")));
}

QString automaticBackupFolder(const std::optional<QString>& companyId, const std::optional<QString>& jobKey)
{
    // The names are sanitized one by one, so a separator inside an id adds no folder level: "a/b"
    // becomes "a_b" and ".." becomes "__".
    QString path = appDocumentsFolder() + QStringLiteral("/Kopie automatyczne/")
                   + sanitizeFileName(companyId.value_or(QStringLiteral("local")));
    if (jobKey)
        path += QLatin1Char('/') + sanitizeFileName(*jobKey);
    return createdFolder(path);
}

QString sanitizeFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        const bool kept =
            (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        out.append(kept ? name.at(i) : QLatin1Char('_'));
        // A character outside the basic plane is one character, written as two code units.
        if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

QString automaticBackupJobKey(const QString& backendBaseUrl)
{
    // The address is hashed exactly as given; even a trailing slash leads to another key.
    const QByteArray digest = QCryptographicHash::hash(backendBaseUrl.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("every-6h-") + QString::fromLatin1(digest.left(32));
}

} // namespace tinctoria
