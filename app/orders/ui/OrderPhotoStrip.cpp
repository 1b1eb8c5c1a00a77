/*
 * Shows one square photo tile and decides by its current content what a click does. The
 * constructor tries the picture bytes held on this device first. Without a usable one it starts a
 * detached coroutine that asks the store for a link and fetches the picture. m_shows is the state
 * that painting and mouse handling both read, and it changes only in showPicture and display. Both
 * send settled, except while the tile is loading.
 */
#include "orders/ui/OrderPhotoStrip.h"

#include "backend/BackendClient.h"
#include "base/StartDetached.h"
#include "orders/ui/PhotoPictures.h"
#include "shell/ui/AppIcons.h"
#include "store/AppStore.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>

namespace tinctoria {

namespace {

const QColor mutedColour(0x51, 0x5B, 0x64);
const QColor ringColour(0x17, 0x1E, 0x26);
// Used for the background in the style sheet and for the picture, so that their corners match.
constexpr int radius = 10;

} // namespace

OrderPhotoStrip::OrderPhotoStrip(int side, AppStore& store, const Order& order, std::function<void()> openGallery,
                                 std::function<void()> addPhoto, QWidget* parent)
    : QLabel(parent)
    , m_store(store)
    , m_order(order)
    , m_side(side)
    , m_openGallery(std::move(openGallery))
    , m_addPhoto(std::move(addPhoto))
{
    setObjectName(QStringLiteral("order-photo-strip"));
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel#order-photo-strip { background: #EEF1F4; border-radius: %1px; }").arg(radius));
    // An order without local bytes gives an empty array, and bytes that do not decode are passed
    // over as well, so both cases go on to the stored photo. A local picture sends settled inside
    // the constructor, before anyone can connect, so the creator has to read shows() for this
    // case.
    const QByteArray local = store.orderPhotoBytes().value(order.id);
    if (!local.isEmpty() && showPicture(local, Shows::localPicture))
        return;
    // Set before the load starts: a QCoro task runs as soon as it is called and could settle the
    // tile at once, which a later loading state would overwrite.
    display(Shows::loading);
    startDetached(loadStored(), this);
}

QCoro::Task<void> OrderPhotoStrip::loadStored()
{
    // The tile and the store can both be destroyed during a wait, and this coroutine reaches the
    // store through a member reference. Both are therefore checked before the fetch.
    QPointer<OrderPhotoStrip> self(this);
    QPointer<AppStore> store(&m_store);
    QCoro::Task<std::optional<QString>> asking = m_store.orderPhotoLink(m_order.id);
    const std::optional<QString> link = co_await std::move(asking);
    if (!self || !store)
        co_return;
    if (!link) {
        display(Shows::placeholder);
        co_return;
    }
    // Stays empty when the fetch fails, so a failed download and an undecodable file both end in
    // the broken picture.
    QByteArray bytes;
    try {
        QCoro::Task<QByteArray> fetching = m_store.backend().fetch(QUrl(*link));
        bytes = co_await std::move(fetching);
    } catch (const std::exception&) {
        // Shown as a broken picture; the gallery still opens with a tap.
    }
    // Only the tile is checked here, because showing a picture or the broken icon does not touch
    // the store.
    if (!self)
        co_return;
    if (!showPicture(bytes, Shows::storedPicture))
        display(Shows::brokenPicture);
}

// Returns false before changing anything when the bytes do not decode, which leaves the choice of
// a fallback to the caller.
bool OrderPhotoStrip::showPicture(const QByteArray& bytes, Shows shows)
{
    const QImage image = decodePhoto(bytes, m_side * 3);
    if (image.isNull())
        return false;
    m_shows = shows;
    // The text is cleared before the picture is set because a QLabel holds one or the other:
    // setText() afterwards would remove the pixmap.
    setText(QString());
    setPixmap(filledPhoto(image, QSize(m_side, m_side), radius, devicePixelRatioF()));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Galeria zdjęć"));
    Q_EMIT settled();
    return true;
}

void OrderPhotoStrip::display(Shows shows)
{
    m_shows = shows;
    setPixmap(QPixmap());
    setText(QString());
    setToolTip(QString());
    unsetCursor();
    switch (shows) {
    case Shows::localPicture:
    case Shows::storedPicture:
        break;
    case Shows::loading:
        // Returns instead of breaking, so that settled is not sent for a state that is still going
        // to change.
        return; // the ring is painted
    case Shows::brokenPicture:
        setPixmap(iconPixmap(QStringLiteral("broken-image"), mutedColour, qMin(32, m_side / 2), devicePixelRatioF()));
        setCursor(Qt::PointingHandCursor);
        break;
    case Shows::placeholder: {
        // The icon above its caption, drawn once into the tile's picture.
        const qreal ratio = devicePixelRatioF();
        // The pixmap is sized in device pixels but drawn in tile coordinates. A tile of 80 at a
        // ratio of 1.5 gets 120 pixels, while the painter still works with 80.
        QPixmap face(qRound(m_side * ratio), qRound(m_side * ratio));
        face.setDevicePixelRatio(ratio);
        face.fill(Qt::transparent);
        QPainter painter(&face);
        const int iconSide = m_side >= 80 ? 28 : 20;
        QFont font = painter.font();
        font.setPixelSize(m_side >= 80 ? 12 : 10);
        painter.setFont(font);
        const int textHeight = QFontMetrics(font).height();
        // Centres icon, gap of 2 and caption as one block. With a side of 80 and a text height of
        // 15, top is (80 - 28 - 15 - 2) / 2 = 17 and the caption starts at 47.
        const int top = (m_side - iconSide - textHeight - 2) / 2;
        painter.drawPixmap((m_side - iconSide) / 2, top,
                           iconPixmap(QStringLiteral("add-photo"), mutedColour, iconSide, ratio));
        painter.setPen(mutedColour);
        painter.drawText(QRect(0, top + iconSide + 2, m_side, textHeight), Qt::AlignCenter, QStringLiteral("Zdjęcie"));
        painter.end();
        setPixmap(face);
        // The same condition guards the click in mouseReleaseEvent. The two must change together,
        // or the hand cursor would promise an action that does not happen.
        if (m_store.data().canEditOrders || m_store.data().isOwner()) {
            setCursor(Qt::PointingHandCursor);
            setToolTip(QStringLiteral("Dodaj zdjęcie"));
        }
        break;
    }
    }
    Q_EMIT settled();
}

void OrderPhotoStrip::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the tile cancels the click, as with an ordinary button.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    switch (m_shows) {
    case Shows::localPicture:
    case Shows::storedPicture:
    case Shows::brokenPicture:
        if (m_openGallery)
            m_openGallery();
        return;
    case Shows::placeholder:
        if (m_addPhoto && (m_store.data().canEditOrders || m_store.data().isOwner()))
            m_addPhoto();
        return;
    case Shows::loading:
        return;
    }
}

void OrderPhotoStrip::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_shows != Shows::loading)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ringColour, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // A box of 22 centred in the tile, drawn in by 1 so that the pen of width 2 stays inside it.
    // With a side of 80 the ring runs from 30 to 50.
    const QRectF ring((width() - 22) / 2.0 + 1, (height() - 22) / 2.0 + 1, 20, 20);
    // Qt counts angles in sixteenths of a degree, with negative spans going clockwise: three
    // quarters of a circle, starting at the top.
    painter.drawArc(ring, 90 * 16, -270 * 16);
}

} // namespace tinctoria
