#pragma once
// A page of a ready PDF as a picture: for label printers that take images, and for looking at a document.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tinctoria::pdf {

// Page `page` (from 0) of `pdf` drawn at `dpi` over white, the resolution recorded in the picture. Throws FormatError
// with `failureText` when the PDF cannot be read, has no such page or the picture cannot be made.
QImage renderPdfPage(const QByteArray& pdf, int page, double dpi, const QString& failureText);

} // namespace tinctoria::pdf
