#include "records/PickedPhoto.h"

#include "base/Errors.h"

#include <QStringList>

namespace tinctoria {

std::optional<QString> pickedPhotoRefusal(const PickedPhoto& photo)
{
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

} // namespace tinctoria
