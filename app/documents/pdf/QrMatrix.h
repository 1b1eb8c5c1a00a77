#pragma once
// A QR code as its square of dark and light modules (libqrencode), and its dark modules as one fillable shape.

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QRectF>

namespace tinctoria {

struct QrMatrix {
    int size = 0;     // modules per side
    QList<bool> dark; // size × size, row by row
    bool isDark(int x, int y) const { return dark[y * size + x]; }
};

// Error-correction level low, the smallest version that holds the bytes. Throws FormatError when the text cannot
// be encoded.
QrMatrix encodeQr(const QByteArray& text);

// The dark modules scaled into `area` (a square) as one path: filled at once, neighbouring modules leave no seams.
QPainterPath qrModulesPath(const QrMatrix& matrix, const QRectF& area);

} // namespace tinctoria
