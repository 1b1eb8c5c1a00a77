/*
 * Gives the name, address, content and size of a file the user picked, and the picture type of a
 * file name. The object holds just the path, so readBytes and length go to the disk anew on each
 * call and can differ if the file changes in between. Both resolve the path through localFile
 * first.
 */
#include "records/PickedFile.h"

#include <QFile>
#include <QFileInfo>

namespace tinctoria {

namespace {

// The last part of a path written with either kind of slash.
QString fileNameOf(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With no slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString PickedFile::name() const { return fileNameOf(m_path); }

QUrl PickedFile::uri() const { return QUrl::fromLocalFile(m_path); }

std::optional<QString> PickedFile::localFile() const
{
    const QUrl address = uri();
    // An empty path makes an empty address, which is not a local file, so reading it gives none.
    if (!address.isLocalFile())
        return std::nullopt;
    return address.toLocalFile();
}

std::optional<QByteArray> PickedFile::readBytes() const
{
    const std::optional<QString> local = localFile();
    if (!local)
        return std::nullopt;
    QFile file(*local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself and may return part of the content, so the error
    // state is checked afterwards. An empty file still gives an empty array, not none.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<qint64> PickedFile::length() const
{
    const std::optional<QString> local = localFile();
    if (!local)
        return std::nullopt;
    const QFileInfo info(*local);
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    return info.size();
}

QString photoExtensionOfName(const QString& fileName)
{
    const QString name = fileNameOf(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // "Rama.JPEG" gives "jpg", and a name that ends in a dot gives an empty text.
    const QString extension = name.mid(dot + 1).toLower();
    return extension == QLatin1String("jpeg") ? QStringLiteral("jpg") : extension;
}

} // namespace tinctoria
