#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace tinctoria {

// The picture in the bytes, decoded at `width` pixels across (its own size when 0 or when it is narrower); a null
// image when the bytes hold no picture Qt can read. Decoding at the shown size keeps a 10 MB photo from being
// unpacked whole for a thumbnail.
QImage decodePhoto(const QByteArray& bytes, int width = 0);

// The picture scaled and cropped to fill `size` (logical pixels) with rounded corners, sharp at the given ratio.
QPixmap filledPhoto(const QImage& image, QSize size, int radius, qreal devicePixelRatio);

} // namespace tinctoria
