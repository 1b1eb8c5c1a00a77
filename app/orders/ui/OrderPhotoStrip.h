#pragma once

#include "records/Order.h"

#include <QCoroTask>
#include <QLabel>

#include <functional>

namespace tinctoria {

class AppStore;

// The card's square photo tile: the first picture added on this device, else the order's newest stored photo
// (a small ring while its link loads), else an add-photo placeholder. A tap on a picture opens the gallery; a tap on
// the placeholder adds a photo for a member who may edit orders, and does nothing for others.
class OrderPhotoStrip : public QLabel {
    Q_OBJECT
public:
    enum class Shows { localPicture, loading, storedPicture, brokenPicture, placeholder };

    OrderPhotoStrip(int side, AppStore& store, const Order& order, std::function<void()> openGallery,
                    std::function<void()> addPhoto, QWidget* parent = nullptr);

    Shows shows() const noexcept { return m_shows; }

Q_SIGNALS:
    // The tile has settled on what it shows (after its link and picture loaded, or did not).
    void settled();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> loadStored();
    void display(Shows shows);
    bool showPicture(const QByteArray& bytes, Shows shows);

    AppStore& m_store;
    Order m_order;
    int m_side;
    std::function<void()> m_openGallery;
    std::function<void()> m_addPhoto;
    Shows m_shows = Shows::loading;
};

} // namespace tinctoria
