#include "records/PickedPhoto.h"

#include "base/Errors.h"

#include <QStringList>

namespace tinctoria {

void validatePickedPhoto(const PickedPhoto& photo)
{
    if (photo.bytes.isEmpty() || photo.bytes.size() > maxPickedPhotoBytes)
        throw FormatError(photoSizeText);
    static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                           QStringLiteral("webp")};
    if (!extensions.contains(photo.extension.toLower()))
        throw FormatError(photoTypeText);
}

} // namespace tinctoria
