#pragma once
// Reading a picture the owner picked as the company logo.

#include <QByteArray>
#include <QString>

#include <variant>

namespace tinctoria {

struct CompanyLogo {
    QByteArray bytes;
    // "jpg", "png" or "webp".
    QString extension;
};

// Larger pictures are refused before a byte is read.
inline constexpr qint64 maxCompanyLogoBytes = 5 * 1024 * 1024;

inline const QString logoTypeText = QStringLiteral("Logo musi być plikiem JPG, PNG lub WEBP.");
inline const QString logoTooLargeText = QStringLiteral("Logo może mieć najwyżej 5 MB.");
inline const QString logoUnreadableText = QStringLiteral("Nie udało się odczytać pliku logo.");

// The logo's type, taken from the extension of the file's own name (a dot in a folder name does not count), in lower
// case with "jpeg" given as "jpg"; empty for any other type.
QString companyLogoExtension(const QString& path);

// The picked file's bytes and type, or the Polish text that says why it cannot be the logo.
std::variant<CompanyLogo, QString> readCompanyLogo(const QString& path, qint64 maxBytes = maxCompanyLogoBytes);

} // namespace tinctoria
