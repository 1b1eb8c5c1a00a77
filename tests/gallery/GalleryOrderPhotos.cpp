// The order photos: the intake panel empty and with pictures, the gallery dialog with photos and without, the photo
// kind picker and the card's photo tiles.

#include "GalleryFixture.h"

#include "orders/ui/OrderIntakePhotos.h"
#include "orders/ui/OrderPhotoActions.h"
#include "orders/ui/OrderPhotoStrip.h"
#include "orders/ui/OrderPhotosDialog.h"
#include "records/Order.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace tinctoria::test {
namespace {

// A picture that looks like a photo: a gradient with a darker shape in it.
QByteArray samplePicture(const QColor& from, const QColor& to, int width = 640, int height = 480)
{
    // A new QImage has undefined pixels. The gradient below covers the whole rectangle, so none of
    // them reach the encoded picture.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(from.darker(220));
    painter.setPen(Qt::NoPen);
    // The shape is placed in fractions of the size, so it stays centred in portrait pictures too.
    // At 640 × 480 it starts at (160, 160) and measures 320 × 160.
    painter.drawRoundedRect(QRect(width / 4, height / 3, width / 2, height / 3), 20, 20);
    // Painting is finished before the image is encoded, and the painter lets go of the image while
    // both still exist.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The encoder writes through the buffer straight into bytes. It relies on Qt's JPEG image
    // plug-in being available to the test program.
    image.save(&buffer, "JPG");
    return bytes;
}

class GalleryOrderPhotos : public GalleryFixture {
protected:
    // A page holding the widget at the top, as the editor shows it.
    static QWidget* page(const std::function<QWidget*(QWidget*)>& make)
    {
        // The maker receives the host, so the widget has its parent from the start and is deleted
        // with it. The stretch below takes the spare height, which keeps the widget at the top at
        // its own height.
        auto* host = new QWidget;
        auto* column = new QVBoxLayout(host);
        column->addWidget(make(host));
        column->addStretch(1);
        return host;
    }

    // The list is kept in the fixture, so it outlives the factory lambda that passes it to the
    // panel.
    QList<PickedPhoto> m_photos;
};

TEST_F(GalleryOrderPhotos, IntakePanel)
{
    PhotoSource source;
    // The inner lambda is a coroutine that is called at once and reports that no picture was
    // chosen. It must stay without captures: the lambda object is gone after the call, while the
    // coroutine may still be running, and captures would be read from the dead object.
    source.pickImage = [] { return []() -> QCoro::Task<std::optional<PickedPhoto>> { co_return std::nullopt; }(); };
    render(QStringLiteral("order-intake-photos-empty"), [&] {
        m_photos.clear();
        return page([&](QWidget* host) { return new OrderIntakePhotos(m_photos, {}, source, host); });
    });
    render(QStringLiteral("order-intake-photos"), [&] {
        // The pictures cover two landscape ones, a portrait one of 480 × 640 and, in third place,
        // bytes that are plain text under a png ending. The third shows what the panel draws for a
        // file that cannot be decoded, between two that can.
        m_photos = {PickedPhoto{samplePicture(QColor(0x8E, 0x9A, 0xA6), QColor(0x3B, 0x45, 0x50)), "jpg"},
                    PickedPhoto{samplePicture(QColor(0xC2, 0x7B, 0x3A), QColor(0x5A, 0x2E, 0x12), 480, 640), "jpg"},
                    PickedPhoto{QByteArray("nie obraz"), "png"},
                    PickedPhoto{samplePicture(QColor(0x4F, 0x8A, 0x5B), QColor(0x1D, 0x36, 0x22)), "jpg"}};
        return page([&](QWidget* host) { return new OrderIntakePhotos(m_photos, {}, source, host); });
    });
}

TEST_F(GalleryOrderPhotos, PhotoGallery)
{
    // The entries mix two photo kinds. The first three bring their bytes, while the last has none
    // and only a local address, so the dialog also shows a photo that is not at hand. Only the
    // first entry has its last flag set.
    const QList<OrderPhotoEntry> entries = {
        {QStringLiteral("p1"), QStringLiteral("completed"),
         samplePicture(QColor(0x23, 0x23, 0x28), QColor(0x60, 0x66, 0x70)), std::nullopt, true},
        {QStringLiteral("p2"), QStringLiteral("completed"),
         samplePicture(QColor(0x1B, 0x4F, 0x9C), QColor(0x0A, 0x1F, 0x40)), std::nullopt, false},
        {QStringLiteral("p3"), QStringLiteral("received"),
         samplePicture(QColor(0x9A, 0x6B, 0x44), QColor(0x4A, 0x30, 0x1C)), std::nullopt, false},
        {QStringLiteral("p4"), QStringLiteral("received"), {}, QStringLiteral("http://127.0.0.1:9/x.jpg"), false},
    };
    render(QStringLiteral("order-photos-gallery"),
           [&] { return new OrderPhotosDialog(QStringLiteral("ZL/2026/0042"), entries, nullptr); });
    render(QStringLiteral("order-photos-gallery-empty"),
           [] { return new OrderPhotosDialog(QStringLiteral("ZL/2026/0042"), {}, nullptr); });
    render(QStringLiteral("photo-kind-picker"), [] { return new PhotoKindPicker; });
}

TEST_F(GalleryOrderPhotos, CardPhotoTiles)
{
    // The right to edit orders is loaded before the upload below, which goes through the same
    // store.
    loadWorkshop(Json{{"canEditOrders", true}});
    Order withPhoto;
    withPhoto.id = QStringLiteral("o-1");
    Order without;
    without.id = QStringLiteral("o-2");
    // The upload is run before anything is drawn, so the strips for o-1 find a photo in the store.
    // Nothing is uploaded for o-2, which gives the tile without a photo.
    runTask(m_store->uploadOrderPhoto(samplePicture(QColor(0x60, 0x20, 0x20), QColor(0x20, 0x20, 0x20)),
                                      QStringLiteral("jpg"), withPhoto, QStringLiteral("completed")));
    render(QStringLiteral("order-photo-tiles"), [&] {
        auto* host = new QWidget;
        auto* row = new QHBoxLayout(host);
        // The loop gives four tiles in a row: with and without a photo at 92, then the same pair
        // at 56. Top alignment keeps the small ones from being stretched to the height of the
        // large ones.
        for (const int side : {92, 56}) {
            row->addWidget(new OrderPhotoStrip(side, *m_store, withPhoto, {}, {}, host), 0, Qt::AlignTop);
            auto* empty = new OrderPhotoStrip(side, *m_store, without, {}, {}, host);
            row->addWidget(empty, 0, Qt::AlignTop);
        }
        row->addStretch(1);
        return host;
    });
}

} // namespace
} // namespace tinctoria::test
