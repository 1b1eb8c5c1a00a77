#pragma once

#include "records/OrderPhotos.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

namespace tinctoria {

class AppStore;
class BackendClient;

// "Zdjęcia <order number>": every photo of one order as a grid of cards, each with its kind ("Przed malowaniem",
// "Po malowaniu", or that it still waits for synchronisation), and "Zamknij". Stored photos are fetched through
// their signed links by `backend` (none: they show the broken-picture icon).
class OrderPhotosDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int contentWidth = 700;
    static constexpr int maxTileWidth = 260;
    static constexpr int spacing = 10;

    OrderPhotosDialog(const QString& orderNumber, const QList<OrderPhotoEntry>& entries, BackendClient* backend,
                      QWidget* parent = nullptr);

    // The label under a photo.
    static QString labelOf(const OrderPhotoEntry& entry);

private:
    QCoro::Task<void> loadPicture(QWidget* holder, QString url, int side);

    BackendClient* m_backend;
};

// Opens the gallery dialog over `context` and completes when it has closed.
QCoro::Task<void> showOrderPhotos(QWidget* context, QString orderNumber, QList<OrderPhotoEntry> entries,
                                  BackendClient* backend);

// "Galeria zdjęć" of an order card, and a tap on a photo tile: reads the order's photos, then opens the gallery and
// completes when it closes. A failed read with no photo waiting on this device opens nothing.
QCoro::Task<void> showOrderGallery(QWidget* context, AppStore& store, QString orderId);

} // namespace tinctoria
