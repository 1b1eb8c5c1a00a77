// The workshop's logo: how a picture is checked and reduced to the PNG the settings keep, and how the choice of a
// file is refused from its size alone.

#include "support/InvoiceEditorFixture.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "invoices/editor/CompanyLogo.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterStateBase.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>

namespace tinctoria {
namespace {

QByteArray encoded(const QImage& image, const char* format = "png")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QImage plain(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x1f, 0x4e, 0x8c));
    return image;
}

// Pixels that no PNG can compress, the same in every run.
QImage noise(int width, int height)
{
    QRandomGenerator random(48);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

QSize sizeOf(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

TEST(TestCompanyLogo, PicturesAreKeptSmallAndNeverEnlarged)
{
    const struct {
        QSize source;
        const char* format;
        QSize stored;
    } cases[] = {
        {{100, 50}, "png", {100, 50}},   {{1000, 10}, "png", {512, 5}},     {{10, 1000}, "jpg", {5, 512}},
        {{512, 512}, "png", {512, 512}}, {{4000, 4000}, "png", {512, 512}}, {{1200, 801}, "jpg", {512, 342}},
    };
    for (const auto& row : cases) {
        const QByteArray png = prepareLogoImage(encoded(plain(row.source.width(), row.source.height()), row.format));
        EXPECT_EQ(sizeOf(png), row.stored) << row.source.width() << " × " << row.source.height();
        EXPECT_TRUE(png.startsWith("\x89PNG")) << "stored as PNG";
        EXPECT_LE(png.size(), maxLogoPngBytes);
    }
}

TEST(TestCompanyLogo, AnIncompressiblePictureTakesTheFirstSizeWhosePngFits)
{
    const QImage source = noise(600, 600);
    const QByteArray png = prepareLogoImage(encoded(source));
    const QSize stored = sizeOf(png);
    ASSERT_TRUE(stored.isValid());
    EXPECT_LE(png.size(), maxLogoPngBytes);
    EXPECT_EQ(stored.width(), stored.height());
    EXPECT_LT(stored.width(), 512) << "512 pixels of noise make a PNG far above 50,000 bytes";
    // The target twice as large, as the reduction would have made it, did not fit.
    const QByteArray larger = encoded(source.scaled(2 * stored.width(), 2 * stored.height()));
    EXPECT_GT(larger.size(), maxLogoPngBytes);
}

TEST(TestCompanyLogo, RefusalsNameTheirReason)
{
    const QString file = QStringLiteral("Wybierz PNG lub JPG do 10 MB.");
    EXPECT_EQ(test::thrownMessage([] { prepareLogoImage({}); }), file);
    EXPECT_EQ(test::thrownMessage([] { prepareLogoImage(QByteArray(maxLogoFileBytes + 1, '\0')); }), file);
    // The size is read from the header: the pixels of a picture this large are never decoded.
    EXPECT_EQ(test::thrownMessage([] { prepareLogoImage(encoded(plain(4001, 4000))); }),
              QStringLiteral("Logo może mieć maksymalnie 16 milionów pikseli."));
    EXPECT_THROW(prepareLogoImage(QByteArray("to nie jest obraz")), FormatError);
    try {
        prepareLogoImage(QByteArray("to nie jest obraz"));
    } catch (const std::exception& error) {
        EXPECT_EQ(invoiceErrorMessage(error),
                  QStringLiteral("Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie."));
    }
}

class TestCompanyLogoFile : public test::InvoiceEditorFixture {
protected:
    // A file of exactly `size` bytes: a small PNG followed by zeros, which the reader leaves alone.
    QString pictureFile(qint64 size) const
    {
        const QString path = m_dir.filePath(QStringLiteral("logo-%1.png").arg(size));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(plain(120, 60)));
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    // The message of choosing the file, or "stored".
    QString choose(std::optional<QString> path)
    {
        InvoiceRegisterStateBase state(*m_store, m_invoices.get());
        state.setHeldSettings(test::invoiceSettings());
        LogoFilePicker pick = [this, path](QStringList extensions) -> QCoro::Task<std::optional<PickedFile>> {
            m_offered = extensions;
            std::optional<PickedFile> chosen;
            if (path)
                chosen = PickedFile(*path);
            co_return chosen;
        };
        try {
            return test::runTask(chooseCompanyLogo(state, pick)) ? QStringLiteral("stored")
                                                                 : QStringLiteral("nothing chosen");
        } catch (const std::exception& error) {
            return invoiceErrorMessage(error);
        }
    }

    QStringList m_offered;
};

TEST_F(TestCompanyLogoFile, TheFileIsRefusedByItsSizeBeforeItIsRead)
{
    EXPECT_EQ(choose(std::nullopt), QStringLiteral("nothing chosen"));
    EXPECT_EQ(m_offered, (QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}));
    EXPECT_EQ(choose(pictureFile(maxLogoFileBytes + 1)), QStringLiteral("Wybierz PNG lub JPG do 10 MB."));
    // A file of 10,000,000 bytes is read and prepared; only the unreachable backend stops it being stored.
    EXPECT_EQ(choose(pictureFile(maxLogoFileBytes)),
              QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po połączeniu z "
                             "internetem, aby sprawdzić wynik operacji."));
}

} // namespace
} // namespace tinctoria
