/*
 * Shows the photos of an order as a grid of labelled square tiles. showOrderGallery reads the
 * entries from the store and passes them to showOrderPhotos, which opens the dialog and waits
 * until it is closed. The constructor decodes local bytes at once and starts a separate detached
 * load for each entry that has only a link. Each load guards its own picture label, so closing the
 * dialog during a download simply ends that load's work.
 */
#include "orders/ui/OrderPhotosDialog.h"

#include "backend/BackendClient.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "orders/ui/PhotoPictures.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

const QColor dialogMutedColour(0x6B, 0x74, 0x80);

// The icon takes a third of the tile but at most 48: a side of 120 gives 40, a side of 260 gives
// 48.
void showBroken(QLabel* picture, int side)
{
    picture->setPixmap(iconPixmap(QStringLiteral("broken-image"), dialogMutedColour, qMin(48, side / 3),
                                  picture->devicePixelRatioF()));
}

} // namespace

// The pending state is tested first, so the type plays no part for an entry that still waits. Any
// type other than "completed", unknown ones included, is labelled as before painting.
QString OrderPhotosDialog::labelOf(const OrderPhotoEntry& entry)
{
    if (entry.pending)
        return QStringLiteral("Przed malowaniem • czeka na synchronizację");
    if (entry.photoType == QLatin1String("completed"))
        return QStringLiteral("Po malowaniu");
    return QStringLiteral("Przed malowaniem");
}

OrderPhotosDialog::OrderPhotosDialog(const QString& orderNumber, const QList<OrderPhotoEntry>& entries,
                                     BackendClient* backend, QWidget* parent)
    : QDialog(parent)
    , m_backend(backend)
{
    setObjectName(QStringLiteral("order-photos-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Zdjęcia ") + orderNumber, contentWidth);
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    if (entries.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("To zlecenie nie ma jeszcze zdjęć."), content);
        empty->setObjectName(QStringLiteral("order-photos-empty"));
        column->addWidget(empty);
    } else {
        // As many columns as the width takes with tiles of at most 260 px; a narrow window wraps them.
        auto* grid = new WrapLayout(spacing, spacing);
        grid->setContentsMargins(0, 0, 0, 0);
        column->addLayout(grid);
        // Division rounded up, giving the fewest columns whose tiles stay within the maximum
        // width. For example, a width of 560, a gap of 12 and a maximum of 260 give 843 / 272 = 3
        // columns, and the next line makes each tile (560 - 24) / 3 = 178 wide. Two columns would
        // need 274 each.
        const int columns = (contentWidth + spacing + maxTileWidth + spacing - 1) / (maxTileWidth + spacing);
        const int side = (contentWidth - (columns - 1) * spacing) / columns;
        const qreal ratio = devicePixelRatioF();
        for (qsizetype index = 0; index < entries.size(); ++index) {
            const OrderPhotoEntry& entry = entries.at(index);
            auto* tile = new QFrame(content);
            tile->setObjectName(QStringLiteral("order-photo-tile"));
            makeRaisedCard(*tile);
            tile->setFixedWidth(side);
            auto* tileColumn = new QVBoxLayout(tile);
            tileColumn->setContentsMargins(0, 0, 0, 8);
            tileColumn->setSpacing(6);
            auto* picture = new QLabel(tile);
            picture->setObjectName(QStringLiteral("order-photo-picture"));
            picture->setFixedSize(side, side);
            picture->setAlignment(Qt::AlignCenter);
            // Local bytes take precedence over a link. If they do not decode, the broken icon is
            // shown and the link is not tried.
            if (!entry.localBytes.isEmpty()) {
                const QImage image = decodePhoto(entry.localBytes, side * 2);
                if (image.isNull())
                    showBroken(picture, side);
                else
                    picture->setPixmap(filledPhoto(image, QSize(side, side), 8, ratio));
            } else if (entry.url && m_backend) {
                // Each tile loads on its own, so the dialog can be read and closed while pictures
                // are still arriving.
                startDetached(loadPicture(picture, *entry.url, side), picture);
            } else {
                // Neither local bytes nor a link that can be fetched, which includes a dialog
                // opened without a backend.
                showBroken(picture, side);
            }
            tileColumn->addWidget(picture);
            auto* label = new QLabel(labelOf(entry), tile);
            label->setObjectName(QStringLiteral("order-photo-label"));
            label->setWordWrap(true);
            label->setContentsMargins(10, 0, 10, 0);
            tileColumn->addWidget(label);
            grid->addWidget(tile);
        }
    }
    column->addStretch(1);
    frame->addClose(QStringLiteral("order-photos-close"));
}

// The holder must be a QLabel, as the constructor passes it. The dots appear at once, because the
// task runs up to its first wait when it is called.
QCoro::Task<void> OrderPhotosDialog::loadPicture(QWidget* holder, QString url, int side)
{
    QPointer<QLabel> picture(qobject_cast<QLabel*>(holder));
    picture->setText(QStringLiteral("…"));
    QByteArray bytes;
    try {
        // The backend member is read before the wait, while the dialog still exists. After it,
        // only locals and parameters are used, so the guard on the label is enough.
        QCoro::Task<QByteArray> fetching = m_backend->fetch(QUrl(url));
        bytes = co_await std::move(fetching);
    } catch (const std::exception&) {
        // Shown as a broken picture below; the next opening signs new links.
    }
    // The label is a child of the dialog and goes with it when the dialog is deleted during the
    // download.
    if (!picture)
        co_return;
    // A failed fetch leaves the bytes empty, and they take the same path as a file that cannot be
    // decoded. Either pixmap replaces the dots.
    const QImage image = decodePhoto(bytes, side * 2);
    if (image.isNull())
        showBroken(picture, side);
    else
        picture->setPixmap(filledPhoto(image, QSize(side, side), 8, picture->devicePixelRatioF()));
}

QCoro::Task<void> showOrderPhotos(QWidget* context, QString orderNumber, QList<OrderPhotoEntry> entries,
                                  BackendClient* backend)
{
    QPointer<OrderPhotosDialog> dialog = new OrderPhotosDialog(orderNumber, entries, backend, context);
    dialog->open();
    // Deleted once the wait is over: the closing signal reaches this side queued.
    auto closed = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(closed);
    // The dialog may have been destroyed together with its context during the wait.
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<void> showOrderGallery(QWidget* context, AppStore& store, QString orderId)
{
    QPointer<QWidget> screen(context);
    QPointer<AppStore> storeAlive(&store);
    // Read before the wait and kept in this coroutine, so the order number for the title is still
    // at hand afterwards. An unknown order opens nothing.
    const std::optional<Order> order = store.orderById(orderId);
    if (!order)
        co_return;
    QList<OrderPhotoEntry> entries;
    try {
        QCoro::Task<QList<OrderPhotoEntry>> loading = store.loadOrderPhotos(orderId);
        entries = co_await std::move(loading);
    } catch (const std::exception& error) {
        // A failed read is only logged: no dialog opens, so the user does not see an empty gallery
        // that would claim there are no photos.
        qWarning().noquote() << "Order photos not read:" << errorText(error);
        co_return;
    }
    // The screen becomes the dialog's parent and the store supplies the backend for the downloads,
    // so both must have survived the wait. A hidden screen gets no dialog either.
    if (!screen || !storeAlive || !screen->isVisible())
        co_return;
    QCoro::Task<void> gallery = showOrderPhotos(screen, order->number, std::move(entries), &store.backend());
    co_await std::move(gallery);
}

} // namespace tinctoria
