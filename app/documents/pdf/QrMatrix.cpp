#include "documents/pdf/QrMatrix.h"

#include "base/Errors.h"

#include <qrencode.h>

#include <memory>

namespace tinctoria {

QrMatrix encodeQr(const QByteArray& text)
{
    // Case-sensitive byte mode: the payload's ids are lower case and must come back exactly as written.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_L), &QRcode_free);
    if (!code)
        throw FormatError(QStringLiteral("Nie udało się utworzyć kodu QR."));
    QrMatrix matrix;
    matrix.size = code->width;
    matrix.dark.resize(qsizetype(code->width) * code->width);
    for (qsizetype i = 0; i < matrix.dark.size(); ++i)
        matrix.dark[i] = (code->data[i] & 1) != 0; // bit 0: dark module; the other bits say what it encodes
    return matrix;
}

QPainterPath qrModulesPath(const QrMatrix& matrix, const QRectF& area)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (matrix.size <= 0)
        return path;
    const qreal module = area.width() / matrix.size;
    for (int y = 0; y < matrix.size; ++y) {
        // Runs of dark modules in a row become one rectangle.
        for (int x = 0; x < matrix.size;) {
            if (!matrix.isDark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < matrix.size && matrix.isDark(x, y))
                ++x;
            path.addRect(QRectF(area.left() + start * module, area.top() + y * module, (x - start) * module, module));
        }
    }
    return path;
}

} // namespace tinctoria
