#pragma once

#include "base/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria {

// A picture chosen for an order on this device, before it is uploaded.
struct PickedPhoto {
    QByteArray bytes;
    QString extension; // from the file name, without the dot: "jpg", "jpeg", "png" or "webp"

    bool operator==(const PickedPhoto&) const = default;
};

// The largest picture a workshop may attach: 10 MB.
inline constexpr qsizetype maxPickedPhotoBytes = 10485760;

inline const QString photoSizeText = QStringLiteral("Zdjęcie jest puste lub przekracza 10 MB.");
inline const QString photoTypeText = QStringLiteral("Wybierz zdjęcie JPG, PNG lub WebP.");

// The user's text when the picture is empty, larger than 10 MB or not a JPG, PNG or WebP (the extension compared
// without regard to letter case); none for a picture a workshop may attach.
std::optional<QString> pickedPhotoRefusal(const PickedPhoto& photo);

// Throws FormatError with pickedPhotoRefusal's text.
void validatePickedPhoto(const PickedPhoto& photo);

// What the queue keeps to upload the picture as the order's photo `photoId`: its row's values, the path in the
// bucket ("<company>/<order>/<photo>.<extension in lower case>") and the bytes in Base64.
Json photoUploadPayload(const QString& companyId, const QString& orderId, const QString& photoId,
                        const PickedPhoto& photo, const QString& photoType);

} // namespace tinctoria
