#pragma once
// The paint tiles of the "Farby" page in rows that wrap with the page's width, 12 px apart. Only the tiles in and
// near the visible part of the page exist: the grid takes the height of all rows, and as the page scrolls or the
// list changes it fills a small pool of tiles with the paints that come into view, so two thousand paints cost no
// more than twenty. The grid draws the tiles' shadows itself, from one picture.

#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace tinctoria {

class PaintTile;

class PaintTileGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 12;

    explicit PaintTileGrid(QWidget* parent = nullptr);

    void setPaints(QList<Powder> powders, QList<PaintSupplier> suppliers, bool canViewPrices);
    // 330 px, or the window's width less 32 on a window narrower than 390 px.
    void setTileWidth(int width);
    int tileWidth() const noexcept { return m_tileWidth; }
    int paintCount() const { return int(m_powders.size()); }
    // The tiles that show a paint now, in list order.
    QList<PaintTile*> shownTiles() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void optionChosen(const QString& powderId, const QString& value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnsFor(int width) const;
    int tileHeight() const;
    void watchScrollArea();
    void placeTiles();

    QList<Powder> m_powders;
    QList<PaintSupplier> m_suppliers;
    bool m_canViewPrices = false;
    int m_tileWidth = 330;
    mutable int m_tileHeight = 0;
    mutable int m_measuredWidth = 0;
    mutable bool m_measuredPrices = false;
    QList<PaintTile*> m_pool;
    QList<int> m_shownIndex; // per pool tile: the paint it shows, or -1
    QPointer<QScrollArea> m_scroll;
    // The shadow under every tile, for the tile size and pixel ratio it was made for.
    QPixmap m_shadow;
};

} // namespace tinctoria
