#pragma once

#include "orders/OrderPhotoSource.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class WrapLayout;

// "Zdjęcia przy przyjęciu": up to 10 pictures of the elements as they came in, kept in the editor's own list until
// the order is saved. The panel adds to and removes from that list in place, and tells the editor through
// `busyChanged` while a picture is being chosen or a lost camera capture recovered. It is switched off with
// setEnabled(false) (the editor does so while it saves).
class OrderIntakePhotos : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype maxPhotos = 10;

    OrderIntakePhotos(QList<PickedPhoto>& photos, std::function<void(bool)> busyChanged, PhotoSource source,
                      QWidget* parent = nullptr);

    bool isBusy() const noexcept { return m_busy; }
    const std::optional<QString>& errorText() const noexcept { return m_error; }
    // Shows the list again after the editor changed it (for example emptied it after a save).
    void refresh();

    // "Wybierz zdjęcie"; completes once the choice has ended either way.
    QCoro::Task<void> addPhoto();
    // Offers the pictures of an interrupted camera capture; runs once, after the panel is first shown.
    QCoro::Task<void> recoverLostPhotos();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setBusy(bool busy, bool tell);
    void rebuildThumbnails();
    void updateControls();

    QList<PickedPhoto>& m_photos;
    std::function<void(bool)> m_busyChanged;
    PhotoSource m_source;
    bool m_busy = false;
    bool m_recoveryStarted = false;
    std::optional<QString> m_error;
    QList<PickedPhoto> m_shown;
    QLabel* m_heading;
    QPushButton* m_pick;
    QProgressBar* m_progress;
    QLabel* m_errorLine;
    QWidget* m_thumbnails;
    WrapLayout* m_flow;
    QList<QWidget*> m_deleteButtons;
};

} // namespace tinctoria
