#pragma once

#include "base/Instant.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria {

// What the store remembers of an order's newest stored photo: its signed link and when that link lapses, or no link
// when the order has no stored photo.
struct OrderPhotoLink {
    std::optional<QString> url;
    std::optional<Instant> expiresAt; // set with every url
    bool operator==(const OrderPhotoLink&) const = default;
};

// One photo of an order as the gallery shows it: a stored photo with its signed link, or one still waiting in the
// queue on this device with its bytes.
struct OrderPhotoEntry {
    QString id;
    QString photoType; // "received" or "completed"
    QByteArray localBytes;
    std::optional<QString> url;
    bool pending = false;
    bool operator==(const OrderPhotoEntry&) const = default;
};

} // namespace tinctoria
