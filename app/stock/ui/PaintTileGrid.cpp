#include "stock/ui/PaintTileGrid.h"

#include "shell/ui/RaisedCard.h"
#include "stock/PaintTileText.h"
#include "stock/ui/PaintTile.h"

#include <QEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace tinctoria {

namespace {

// A paint that fills every line of a tile, to measure the tallest one.
Powder tallestTilePaint()
{
    Powder powder;
    powder.ralColor = QStringLiteral("RAL 9005");
    powder.name = QStringLiteral("Pomiar");
    powder.finish = QStringLiteral("Gładka matowa");
    powder.minimumKg = 5;
    return powder;
}

// Rows above and below the visible part that get tiles too, so a short scroll shows no empty space.
constexpr int paintGridSpareRows = 0;

} // namespace

PaintTileGrid::PaintTileGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paint-tiles"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The grid's height follows the list; what it paints are the shadows of the tiles, repainted where a tile moves,
    // appears or goes (placeTiles). A new height alone repaints nothing.
    setAttribute(Qt::WA_StaticContents);
}

void PaintTileGrid::setPaints(QList<Powder> powders, QList<PaintSupplier> suppliers, bool canViewPrices)
{
    const bool sizeChanges = powders.size() != m_powders.size() || canViewPrices != m_canViewPrices;
    // A tile is filled again only when its place now holds another paint, or the paint or what it shows changed.
    const bool sameShown = canViewPrices == m_canViewPrices && suppliers == m_suppliers;
    for (int& index : m_shownIndex) {
        if (index >= 0 && !(sameShown && index < powders.size() && powders.at(index) == m_powders.at(index)))
            index = -1;
    }
    m_powders = std::move(powders);
    m_suppliers = std::move(suppliers);
    m_canViewPrices = canViewPrices;
    if (sizeChanges)
        updateGeometry();
    placeTiles();
}

void PaintTileGrid::setTileWidth(int width)
{
    width = std::max(200, width);
    if (width == m_tileWidth)
        return;
    m_tileWidth = width;
    updateGeometry();
    placeTiles();
}

int PaintTileGrid::columnsFor(int width) const { return std::max(1, (width + spacing) / (m_tileWidth + spacing)); }

int PaintTileGrid::tileHeight() const
{
    if (m_tileHeight > 0 && m_measuredWidth == m_tileWidth && m_measuredPrices == m_canViewPrices)
        return m_tileHeight;
    PaintTile probe;
    probe.showPaint(tallestTilePaint(), QStringLiteral("Dostawca"), m_canViewPrices);
    probe.setFixedWidth(m_tileWidth);
    probe.ensurePolished();
    probe.layout()->activate();
    m_tileHeight = probe.sizeHint().height();
    m_measuredWidth = m_tileWidth;
    m_measuredPrices = m_canViewPrices;
    return m_tileHeight;
}

int PaintTileGrid::heightForWidth(int width) const
{
    if (m_powders.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    const int rows = int((m_powders.size() + columns - 1) / columns);
    return rows * tileHeight() + (rows - 1) * spacing;
}

QSize PaintTileGrid::sizeHint() const
{
    const int width = std::max(m_tileWidth, this->width());
    return {m_tileWidth, heightForWidth(width)};
}

QSize PaintTileGrid::minimumSizeHint() const { return {m_tileWidth, 0}; }

void PaintTileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (height() != heightForWidth(width()))
        updateGeometry();
    placeTiles();
}

void PaintTileGrid::paintEvent(QPaintEvent* event)
{
    const QSize tileSize(m_tileWidth, tileHeight());
    const qreal ratio = devicePixelRatioF();
    if (m_shadow.isNull() || m_shadow.devicePixelRatio() != ratio
        || m_shadow.deviceIndependentSize().toSize()
               != tileSize + QSize(2 * raisedCardShadowReach(), 2 * raisedCardShadowReach()))
        m_shadow = raisedCardShadow(tileSize, ratio);
    QPainter painter(this);
    const QPoint reach(raisedCardShadowReach(), raisedCardShadowReach());
    for (const PaintTile* tile : std::as_const(m_pool)) {
        const QRect area(tile->geometry().topLeft() - reach, m_shadow.deviceIndependentSize().toSize());
        if (!tile->isHidden() && area.intersects(event->rect()))
            painter.drawPixmap(area.topLeft(), m_shadow);
    }
}

void PaintTileGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchScrollArea();
    placeTiles();
}

void PaintTileGrid::watchScrollArea()
{
    if (m_scroll)
        return;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(ancestor)) {
            m_scroll = scroll;
            connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PaintTileGrid::placeTiles);
            scroll->viewport()->installEventFilter(this);
            return;
        }
    }
}

bool PaintTileGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeTiles();
    return QWidget::eventFilter(watched, event);
}

void PaintTileGrid::placeTiles()
{
    // Before the page is shown its rows are not laid out yet and the whole grid would count as visible: the tiles
    // are made once it is on screen.
    if (!isVisible())
        return;
    watchScrollArea();
    const int columns = columnsFor(width());
    const int rowStep = tileHeight() + spacing;
    const int rows = m_powders.isEmpty() ? 0 : int((m_powders.size() + columns - 1) / columns);
    QRect visible = rect();
    if (m_scroll && m_scroll->viewport()->isAncestorOf(this))
        visible = QRect(mapFrom(m_scroll->viewport(), QPoint(0, 0)), m_scroll->viewport()->size()).intersected(rect());
    int firstRow = 0;
    int lastRow = -1;
    if (rows > 0 && !visible.isEmpty()) {
        firstRow = std::max(0, visible.top() / rowStep - paintGridSpareRows);
        lastRow = std::min(rows - 1, visible.bottom() / rowStep + paintGridSpareRows);
    }
    const int first = firstRow * columns;
    const int last = std::min(int(m_powders.size()), (lastRow + 1) * columns); // one past
    const int needed = std::max(0, last - first);
    while (m_pool.size() < needed) {
        auto* tile = new PaintTile(this);
        connect(tile, &PaintTile::optionChosen, this, &PaintTileGrid::optionChosen);
        m_pool.append(tile);
        m_shownIndex.append(-1);
    }
    // Each paint keeps its slot while it stays in view (index modulo the pool), so a scroll of one row fills only
    // the tiles of the row that came into view.
    const int capacity = int(m_pool.size());
    QList<bool> used(capacity, false);
    const int height = tileHeight();
    // Where a tile's shadow was before, to repaint the places of the tiles that move or go.
    QList<QRect> before(capacity);
    for (int slot = 0; slot < capacity; ++slot) {
        if (!m_pool.at(slot)->isHidden())
            before[slot] = m_pool.at(slot)->geometry();
    }
    for (int index = first; index < last; ++index) {
        const int slot = index % capacity;
        used[slot] = true;
        PaintTile* tile = m_pool.at(slot);
        if (m_shownIndex.at(slot) != index) {
            const Powder& powder = m_powders.at(index);
            tile->showPaint(powder, supplierLabelFor(powder, m_suppliers), m_canViewPrices);
            m_shownIndex[slot] = index;
        }
        tile->setGeometry((index % columns) * (m_tileWidth + spacing), (index / columns) * rowStep, m_tileWidth,
                          height);
        tile->setVisible(true);
    }
    const int reach = raisedCardShadowReach();
    for (int slot = 0; slot < capacity; ++slot) {
        PaintTile* tile = m_pool.at(slot);
        if (!used.at(slot)) {
            tile->hide();
            m_shownIndex[slot] = -1;
        }
        const QRect now = tile->isHidden() ? QRect() : tile->geometry();
        if (now == before.at(slot))
            continue;
        if (!before.at(slot).isNull())
            update(before.at(slot).adjusted(-reach, -reach, reach, reach));
        if (!now.isNull())
            update(now.adjusted(-reach, -reach, reach, reach));
    }
}

QList<PaintTile*> PaintTileGrid::shownTiles() const
{
    QList<std::pair<int, PaintTile*>> shown;
    for (int slot = 0; slot < m_pool.size(); ++slot) {
        if (m_shownIndex.at(slot) >= 0)
            shown.append({m_shownIndex.at(slot), m_pool.at(slot)});
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<PaintTile*> tiles;
    for (const auto& [index, tile] : shown)
        tiles.append(tile);
    return tiles;
}

} // namespace tinctoria
