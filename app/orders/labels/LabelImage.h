#pragma once
// A label page as a picture, for label printers that take images rather than PDF.

#include <QByteArray>

namespace tinctoria {

inline constexpr double labelImageDpi = 300.0;

// The first page of `pdf` rendered at 300 dpi as PNG bytes on white. Throws FormatError when the PDF cannot be read
// or the picture cannot be made.
QByteArray labelPngFromPdf(const QByteArray& pdf);

} // namespace tinctoria
