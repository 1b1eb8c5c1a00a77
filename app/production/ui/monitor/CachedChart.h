#pragma once
// A chart drawn once into a picture and shown from it: it is drawn again only when its inputs, its size or its
// font change, never merely because the window repaints.

#include <QPixmap>
#include <QWidget>

namespace tinctoria {

class CachedChart : public QWidget {
    Q_OBJECT
public:
    explicit CachedChart(QWidget* parent = nullptr);

    // How many times the chart has been drawn; each draw follows a change of what it shows.
    int drawCount() const noexcept { return m_draws; }

protected:
    // A subclass calls this when an input it draws changed.
    void invalidate();
    virtual void draw(QPainter& painter, const QSize& size) = 0;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap m_picture;
    bool m_valid = false;
    int m_draws = 0;
};

} // namespace tinctoria
