#pragma once

#include <QTimer>
#include <QWidget>

namespace tinctoria {

class UpdateBanner;
class UpdateChecker;

// Wraps the root screens: the update banner above them while a newer release is on offer, and the automatic
// checks after the first frame, every 6 hours and whenever the application comes back to the foreground. These
// checks are not forced; the checker's own 6-hour spacing keeps them from repeating the download.
class UpdateGate : public QWidget {
    Q_OBJECT
public:
    UpdateGate(UpdateChecker& checker, QWidget* child, QWidget* parent = nullptr);

    static constexpr int periodMs = 6 * 60 * 60 * 1000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void checkNow();

    UpdateChecker& m_checker;
    UpdateBanner* m_banner;
    QTimer m_periodic;
    bool m_firstFrameSeen = false;
};

} // namespace tinctoria
