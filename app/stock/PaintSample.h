#pragma once
// A paint's colour sample: a picked photo made into a small PNG (its longer side at most 96 pixels) kept as Base64
// on the paint card.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace tinctoria {

inline constexpr int paintSampleMaxSide = 96;
inline constexpr qsizetype paintSampleMaxBase64 = 65536;
// What the decoder may allocate for one picture: a 10 MB photo of 60 megapixels still decodes, a small file that
// claims 20,000 × 20,000 pixels does not.
inline constexpr int paintSampleDecodeLimitMb = 256;

// Decodes the picture, scales it down to fit 96 × 96 (never up) and returns the PNG's Base64. Throws FormatError
// with "Wybierz obraz do 10 MB.", "Nie można odczytać obrazu." or "Próbka jest zbyt duża. Wybierz inny obraz.".
QString makePaintSampleNow(const QByteArray& bytes);

// The same, off the UI thread.
QCoro::Task<QString> makePaintSample(QByteArray bytes);

inline const QString paintSamplePickFailedText =
    QStringLiteral("Nie można odczytać obrazu. Wybierz JPG, PNG lub WebP do 10 MB.");

} // namespace tinctoria
