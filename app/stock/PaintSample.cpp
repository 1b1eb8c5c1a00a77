/*
 * Checks the picked bytes, reads the picture already scaled down, and encodes it as PNG and then
 * Base64. Each failing step throws, so a returned text is a complete sample.
 */
#include "stock/PaintSample.h"

#include "base/Errors.h"
#include "records/PickedPhoto.h"
#include "sync/WorkerTask.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

const QString sampleUnreadableText = QStringLiteral("Nie można odczytać obrazu.");

} // namespace

QString makePaintSampleNow(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > maxPickedPhotoBytes)
        throw FormatError(QStringLiteral("Wybierz obraz do 10 MB."));

    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    // Set before reading, as it caps the memory for decoding; the setting is static and so applies
    // to other readers too.
    reader.setAllocationLimit(paintSampleDecodeLimitMb);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        throw FormatError(sampleUnreadableText);
    // 4000 × 3000 gives 0.024 and so 96 × 72. For 5000 × 20 the height rounds to 0 and is raised
    // to 1, since an empty size cannot be an image.
    const double scale = std::min(1.0, double(paintSampleMaxSide) / std::max(size.width(), size.height()));
    const QSize target(std::max(1, int(std::lround(size.width() * scale))),
                       std::max(1, int(std::lround(size.height() * scale))));
    reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        throw FormatError(sampleUnreadableText);
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    if (!image.save(&sink, "PNG") || png.isEmpty())
        throw FormatError(sampleUnreadableText);
    const QString base64 = QString::fromLatin1(png.toBase64());
    if (base64.size() > paintSampleMaxBase64)
        throw FormatError(QStringLiteral("Próbka jest zbyt duża. Wybierz inny obraz."));
    return base64;
}

QCoro::Task<QString> makePaintSample(QByteArray bytes)
{
    // The bytes move into the task, so the worker does not depend on the caller's data.
    QFuture<QString> making = runOnWorker([bytes = std::move(bytes)] { return makePaintSampleNow(bytes); });
    co_return co_await making;
}

} // namespace tinctoria
