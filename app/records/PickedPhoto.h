#pragma once

#include <QByteArray>
#include <QString>

namespace tinctoria {

// A picture chosen for an order on this device, before it is uploaded.
struct PickedPhoto {
    QByteArray bytes;
    QString extension; // from the file name, without the dot: "jpg", "jpeg", "png" or "webp"

    bool operator==(const PickedPhoto&) const = default;
};

} // namespace tinctoria
