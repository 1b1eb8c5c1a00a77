#pragma once
// Reads a QR code back from a picture with ZXing, as a phone or a code reader would.

#include <QImage>
#include <QString>

#include <ZXing/ReadBarcode.h>

#include <optional>

namespace tinctoria::test {

inline std::optional<QString> decodeQr(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    // The raw bytes: the label's text is plain ASCII, no character set guessing is wanted.
    const ZXing::ByteArray& bytes = result.bytes();
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace tinctoria::test
