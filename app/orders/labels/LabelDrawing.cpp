/*
 * Prepares the font and fitted text lines for label drawing, and afterwards patches the finished
 * PDF's page size as plain bytes.
 */
#include "orders/labels/LabelDrawing.h"

#include "base/EmbeddedFont.h"
#include "base/Errors.h"

#include <QFontMetricsF>

#include <cmath>

namespace tinctoria {

namespace {

QByteArray mediaBox(const QByteArray& width, const QByteArray& height)
{
    return "/MediaBox [0 0 " + width + ' ' + height + ']';
}

} // namespace

QString labelFontFamily()
{
    return embeddedDocumentFontFamily(QStringLiteral("Nie udało się wczytać czcionki etykiety."));
}

QFont labelFont(const QString& family, double pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

LabelTextLine fittedLabelLine(const QString& text, const QString& family, double pointSize, QPaintDevice* device,
                              double width)
{
    QFont font = labelFont(family, pointSize);
    const double natural = QFontMetricsF(font, device).horizontalAdvance(text);
    // Scales in proportion: 10 pt text measuring 200 units in a width of 100 becomes 5 pt.
    if (natural > width && natural > 0)
        font.setPointSizeF(pointSize * width / natural);
    // Measured again because the size may have changed; ascent and height must belong to the final
    // font.
    const QFontMetricsF metrics(font, device);
    return {text, font, metrics.ascent(), metrics.height()};
}

QByteArray withExactPageSize(QByteArray pdf, const QSizeF& exactPoints, qsizetype pages, const QString& failureText)
{
    const QByteArray written = mediaBox(QByteArray::number(std::round(exactPoints.width()), 'f', 6),
                                        QByteArray::number(std::round(exactPoints.height()), 'f', 6));
    const QByteArray exact =
        mediaBox(QByteArray::number(exactPoints.width(), 'f', 6), QByteArray::number(exactPoints.height(), 'f', 6));
    // For 40 mm, 113.000000 gives way to 113.385827, equally long. A width of 99.7 would be
    // written as 100.000000, one character longer than 99.700000, and is refused because the
    // replacement would shift the offsets.
    if (pdf.count(written) != pages || written.size() != exact.size())
        throw FormatError(failureText);
    pdf.replace(written, exact);
    return pdf;
}

} // namespace tinctoria
