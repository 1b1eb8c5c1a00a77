#pragma once

#include "records/PickedPhoto.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tinctoria {

// A file the user chose in an open-file dialog. The path may use either slash; the dialog always hands out local
// paths, but the file may be gone or unreadable by the time it is read.
class PickedFile {
public:
    explicit PickedFile(QString path)
        : m_path(std::move(path))
    {
    }

    const QString& path() const noexcept { return m_path; }
    // The file's own name: the text after the last "/" once every "\" is read as "/".
    QString name() const;
    QUrl uri() const;
    // The local file the address names, none for an address that is not a "file:" one.
    std::optional<QString> localFile() const;
    // The file's content; none when it cannot be read.
    std::optional<QByteArray> readBytes() const;
    // The size on disk in bytes; none when there is no such file.
    std::optional<qint64> length() const;

private:
    QString m_path;
};

// The picture type of a file name: the lower-cased text after the name's last ".", "jpeg" read as "jpg"; empty when
// the name has no dot. Only the name counts, so a dotted folder ("zdjęcia.png/rama") never lends its extension.
QString photoExtensionOfName(const QString& fileName);

} // namespace tinctoria
