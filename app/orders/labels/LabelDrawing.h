#pragma once
// What the label PDFs share: their font in points on a PDF writer, a text line made to fit a width, and the exact
// page size written into the file.

#include <QByteArray>
#include <QFont>
#include <QSizeF>
#include <QString>

class QPaintDevice;

namespace tinctoria {

inline constexpr double labelPointsPerMm = 72.0 / 25.4;
// The writers' resolution: drawing happens in its device units, fonts are sized in points by the writer itself.
inline constexpr int labelWriterDpi = 1200;
inline constexpr double labelUnitsPerPoint = labelWriterDpi / 72.0;

// The family of the label font (Noto Sans from the resources); throws FormatError when it cannot be loaded.
QString labelFontFamily();
// The family at that size in points, unhinted so the PDF shows it as designed.
QFont labelFont(const QString& family, double pointSize);

// One line of text: its font, ascent and height on the device.
struct LabelTextLine {
    QString text;
    QFont font;
    double ascent = 0.0;
    double height = 0.0;
};
// The text on one line at its size when it fits `width` device units, else smaller as a whole until it does (never
// larger).
LabelTextLine fittedLabelLine(const QString& text, const QString& family, double pointSize, QPaintDevice* device,
                              double width);

// QPdfWriter keeps page sizes in whole points and writes them with six decimals; the exact size has as many
// characters, so it replaces them without moving any of the file's byte offsets. Every one of `pages` pages must
// carry the written size; otherwise throws FormatError with `failureText`.
QByteArray withExactPageSize(QByteArray pdf, const QSizeF& exactPoints, qsizetype pages, const QString& failureText);

} // namespace tinctoria
