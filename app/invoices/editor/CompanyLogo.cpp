#include "invoices/editor/CompanyLogo.h"

#include "base/Errors.h"
#include "base/Json.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "sync/FileError.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

QString tooBigFile() { return QStringLiteral("Wybierz PNG lub JPG do 10 MB."); }

// The decoded picture may take at most this many megabytes: 16 million pixels at 8 bytes (a 16-bit PNG), so a
// header that lies about the size cannot make the decoder take more.
constexpr int decodeLimitMegabytes = 128;

// One side scaled and rounded, kept between 1 and the side itself.
int scaledSide(int side, double scale) { return std::clamp(int(std::lround(side * scale)), 1, side); }

// The picture decoded at the size and written as PNG; empty when either step failed. Every buffer lives in this
// call only.
QByteArray pngAt(const QByteArray& bytes, QSize size)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAllocationLimit(decodeLimitMegabytes);
    reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer target(&png);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "png");
    if (!writer.write(image))
        return {};
    return png;
}

} // namespace

QString companyLogoSavedText()
{
    return QStringLiteral(
        "Zapisano logo lakierni. Pojawi się na nowych dokumentach; wystawione zachowają swój wygląd.");
}

QByteArray prepareLogoImage(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > maxLogoFileBytes)
        throw StateError(tooBigFile());
    QSize size;
    {
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        QImageReader reader(&source);
        size = reader.size();
        if (!size.isValid() || size.isEmpty())
            throw FormatError(QStringLiteral("Logo: ") + reader.errorString());
    }
    if (qint64(size.width()) * size.height() > maxLogoPixels)
        throw StateError(QStringLiteral("Logo może mieć maksymalnie 16 milionów pikseli."));
    const int longer = std::max(size.width(), size.height());
    for (const int target : {512, 256, 128, 64}) {
        const double scale = longer <= target ? 1.0 : double(target) / longer;
        const QByteArray png = pngAt(bytes, QSize(scaledSide(size.width(), scale), scaledSide(size.height(), scale)));
        if (!png.isEmpty() && png.size() <= maxLogoPngBytes)
            return png;
    }
    throw StateError(QStringLiteral("Nie udało się przygotować logo. Wybierz prostszy obraz."));
}

QCoro::Task<bool> chooseCompanyLogo(InvoiceRegisterStateBase& register_, LogoFilePicker pick)
{
    if (!pick)
        co_return false;
    QCoro::Task<std::optional<PickedFile>> picking =
        pick({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
    const std::optional<PickedFile> file = co_await std::move(picking);
    if (!file)
        co_return false;
    // A huge file is refused from its size alone, before a byte of it is read.
    const std::optional<qint64> length = file->length();
    if (!length || *length > maxLogoFileBytes)
        throw StateError(tooBigFile());
    const std::optional<QByteArray> bytes = file->readBytes();
    if (!bytes)
        throw FileError(QStringLiteral("Nie można odczytać pliku"), file->path(),
                        std::make_error_code(std::errc::io_error));
    const QByteArray png = prepareLogoImage(*bytes);
    json::MapBuilder patch(1);
    patch.add("invoiceLogo", json::utf8(QString::fromLatin1(png.toBase64())));
    QCoro::Task<void> saving = register_.saveSettingsPatch(patch.take());
    co_await std::move(saving);
    co_return true;
}

} // namespace tinctoria
