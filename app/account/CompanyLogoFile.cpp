#include "account/CompanyLogoFile.h"

#include <QFile>
#include <QFileInfo>

namespace tinctoria {

QString companyLogoExtension(const QString& path)
{
    // QFileInfo::suffix looks at the file's own name only, so "C:/logo.firma/plik" has none.
    QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("jpeg"))
        extension = QStringLiteral("jpg");
    if (extension == QLatin1String("jpg") || extension == QLatin1String("png") || extension == QLatin1String("webp"))
        return extension;
    return QString();
}

std::variant<CompanyLogo, QString> readCompanyLogo(const QString& path, qint64 maxBytes)
{
    const QString extension = companyLogoExtension(path);
    if (extension.isEmpty())
        return logoTypeText;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return logoUnreadableText;
    if (file.size() > maxBytes)
        return logoTooLargeText;
    // A file that grows after the size was taken is still cut off at the limit.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return logoTooLargeText;
    if (bytes.isEmpty())
        return logoUnreadableText;
    return CompanyLogo{std::move(bytes), extension};
}

} // namespace tinctoria
