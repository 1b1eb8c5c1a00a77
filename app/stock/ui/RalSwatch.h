#pragma once
// A RAL colour tile: the palette colour of a code (a neutral tone for a code outside the palette) in a rounded
// rectangle, dotted for a structured finish, with the code and finish as its hover hint.

#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

namespace tinctoria {

// Paints a tile of the fill colour and finish over the whole rectangle.
void paintRalSwatch(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& finish);
// The fill of a code: its palette colour or the neutral tone.
QColor ralSwatchFill(const QString& code);
// A tile as a picture, for list rows and drop-down entries.
QPixmap ralSwatchPixmap(const QString& code, const QString& finish, QSize size, qreal devicePixelRatio = 1.0);

class RalSwatch : public QWidget {
    Q_OBJECT
public:
    RalSwatch(const QString& code, const QString& finish, int width, int height, QWidget* parent = nullptr);

    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QString m_finish;
};

} // namespace tinctoria
