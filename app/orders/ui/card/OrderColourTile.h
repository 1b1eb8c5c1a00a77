#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

namespace tinctoria {

// A small rounded tile filled with the colour a RAL text names (neutral when the text names none known here), with
// the finish written small on it when one is given.
class OrderColourTile : public QWidget {
    Q_OBJECT
public:
    OrderColourTile(const QString& colour, const QString& finish, QSize size = QSize(46, 28),
                    QWidget* parent = nullptr);

    // The fill for a colour text: the RAL number's colour, or a neutral grey.
    static QColor fillFor(const QString& colour);
    // Draws a tile of `fill` with `finish` written on it into `rect`: for views that draw their tiles themselves.
    static void paintTile(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& finish);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QString m_finish;
};

} // namespace tinctoria
