#pragma once

#include <QWidget>

namespace tinctoria {

// The face of the time picker: the 24 hours on two rings (0–11 outside, 12–23 inside) or the minutes in fives round
// one ring. A press or a drag picks the value under the pointer; letting go reports it as chosen.
class ClockDial : public QWidget {
    Q_OBJECT
public:
    enum class Mode { hours, minutes };

    explicit ClockDial(QWidget* parent = nullptr);

    Mode mode() const noexcept { return m_mode; }
    int value() const noexcept { return m_value; }
    void setMode(Mode mode, int value);

    // The point of the face where a value sits in the current mode, and the value under a point (none off the face).
    QPoint pointFor(int value) const;
    int valueAt(const QPoint& point) const;

    QSize sizeHint() const override { return {280, 280}; }

Q_SIGNALS:
    void valueChanged(int value);
    // The pointer was let go over the face: the value it picked is the user's choice.
    void valueChosen(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double radius() const;
    void pick(const QPoint& point);

    Mode m_mode = Mode::hours;
    int m_value = 0;
    bool m_dragging = false;
};

} // namespace tinctoria
