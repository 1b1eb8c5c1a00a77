// The colour sample made of a picked photo: scaled down to fit 96 pixels, never up, refused when it is too large
// in bytes or in pixels, and the photo checks that come before it.

#include "support/PictureBytes.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "records/PickedPhoto.h"
#include "stock/PaintSample.h"

#include <QImage>

namespace tinctoria {
namespace {

using test::hugeClaimingPng;
using test::pngPicture;
using test::runTask;

QSize sampleSizeOf(const QString& base64)
{
    QImage image;
    image.loadFromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    return image.size();
}

QString sampleRefusalOf(const QByteArray& bytes)
{
    try {
        makePaintSampleNow(bytes);
    } catch (const FormatError& error) {
        return error.message();
    }
    return {};
}

TEST(TestPaintSample, FitsTheLongerSideInto96Pixels)
{
    const struct {
        int width;
        int height;
        QSize sample;
    } cases[] = {{4000, 3000, {96, 72}}, {50, 20, {50, 20}}, {10000, 10, {96, 1}}, {3, 500, {1, 96}}};
    for (const auto& c : cases) {
        const QString sample = runTask(makePaintSample(pngPicture(c.width, c.height)));
        EXPECT_EQ(sampleSizeOf(sample), c.sample) << c.width << "x" << c.height;
        EXPECT_LE(sample.size(), paintSampleMaxBase64);
    }
}

TEST(TestPaintSample, TenMegabytesAreTheLimit)
{
    // Bytes after a PNG's end are not read: the picture pads to the exact size.
    QByteArray bytes = pngPicture(40, 30);
    bytes.append(QByteArray(maxPickedPhotoBytes - bytes.size(), '\0'));
    ASSERT_EQ(bytes.size(), 10485760);
    EXPECT_EQ(sampleSizeOf(makePaintSampleNow(bytes)), QSize(40, 30));
    EXPECT_EQ(pickedPhotoRefusal(PickedPhoto{bytes, QStringLiteral("png")}), std::nullopt);
    bytes.append('\0');
    EXPECT_EQ(sampleRefusalOf(bytes), QStringLiteral("Wybierz obraz do 10 MB."));
    EXPECT_EQ(pickedPhotoRefusal(PickedPhoto{bytes, QStringLiteral("png")}),
              QStringLiteral("Zdjęcie jest puste lub przekracza 10 MB."));
    EXPECT_EQ(sampleRefusalOf(QByteArray()), QStringLiteral("Wybierz obraz do 10 MB."));
}

TEST(TestPaintSample, UnreadablePicturesAreRefused)
{
    EXPECT_EQ(sampleRefusalOf("to nie jest obraz"), QStringLiteral("Nie można odczytać obrazu."));
    const QByteArray huge = hugeClaimingPng();
    ASSERT_LT(huge.size(), 1000);
    EXPECT_EQ(sampleRefusalOf(huge), QStringLiteral("Nie można odczytać obrazu."));
    EXPECT_EQ(pickedPhotoRefusal(PickedPhoto{pngPicture(4, 4), QStringLiteral("gif")}),
              QStringLiteral("Wybierz zdjęcie JPG, PNG lub WebP."));
}

} // namespace
} // namespace tinctoria
