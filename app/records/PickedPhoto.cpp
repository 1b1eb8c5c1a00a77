/*
 * Checks a picked picture and packs it for upload. pickedPhotoRefusal decides and
 * validatePickedPhoto turns its text into an exception; photoUploadPayload makes no check of its
 * own, so a caller that needs one must run it first.
 */
#include "records/PickedPhoto.h"

#include "base/Errors.h"

#include <QStringList>

namespace tinctoria {

std::optional<QString> pickedPhotoRefusal(const PickedPhoto& photo)
{
    // Size is tested before type, so an empty file with a wrong extension gets the size text.
    // Exactly 10485760 bytes still passes.
    if (photo.bytes.isEmpty() || photo.bytes.size() > maxPickedPhotoBytes)
        return photoSizeText;
    static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                           QStringLiteral("webp")};
    if (!extensions.contains(photo.extension.toLower()))
        return photoTypeText;
    return std::nullopt;
}

void validatePickedPhoto(const PickedPhoto& photo)
{
    if (const std::optional<QString> refusal = pickedPhotoRefusal(photo))
        throw FormatError(*refusal);
}

Json photoUploadPayload(const QString& companyId, const QString& orderId, const QString& photoId,
                        const PickedPhoto& photo, const QString& photoType)
{
    Json payload = Json::object();
    payload["id"] = json::utf8(photoId);
    payload["company_id"] = json::utf8(companyId);
    payload["order_id"] = json::utf8(orderId);
    // An extension "JPG" gives "c1/o1/p1.jpg"; "jpeg" stays "jpeg" here.
    payload["storage_path"] = json::utf8(companyId + QLatin1Char('/') + orderId + QLatin1Char('/') + photoId
                                         + QLatin1Char('.') + photo.extension.toLower());
    payload["photo_type"] = json::utf8(photoType);
    // JSON strings cannot carry raw bytes, and Base64 is pure ASCII, so the Latin-1 step loses
    // nothing.
    payload["bytes"] = json::utf8(QString::fromLatin1(photo.bytes.toBase64()));
    return payload;
}

} // namespace tinctoria
