/*
 * Draws the text lines, colour swatches and badge rows of a card in a single widget. Adding
 * content stores items and drops every cached arrangement; arrange() then computes positions for a
 * given width on demand, and the size hints, tooltips and painting all read that same result.
 * Measured text widths live on the items and are shared by all widths, while broken text lives in
 * the arrangement. Arrangements point into the item list, so each change to the items, spacing or
 * font must end in forgetArrangements().
 */
#include "shell/ui/OrderCardLines.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace tinctoria {

namespace {

constexpr int boxSpacing = 2;
constexpr int boxMarginX = 10;
constexpr int boxMarginY = 6;
constexpr qreal boxRadius = 8;
constexpr QSize tileSize(46, 28);
constexpr int tileGap = 8;
constexpr int badgePixelSize = 12;
constexpr int badgePaddingX = 8;
constexpr int badgePaddingY = 2;
constexpr int badgeGapX = 8;
constexpr int badgeGapY = 4;
constexpr int keptWidths = 8;
// Wide enough that ordinary text never wraps, so the size hints can go through arrange() like a
// real width.
constexpr int unwrappedWidth = 100000;

const QColor badgeFill(0xFF, 0xF1, 0xD6);
const QColor badgeText(0x7A, 0x4B, 0x00);

// A text broken into lines for `width`; its height in `height`.
std::unique_ptr<QTextLayout> layoutText(const QString& text, const QFont& font, qreal width, qreal& height)
{
    QString shown = text;
    // QTextLayout doesn't end a line at '\n'; it needs the Unicode line separator.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The room left can be zero or negative in a very narrow card, so a line is given at least
        // one pixel.
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    height = std::ceil(y);
    return layout;
}

QFont badgeFont(QFont font)
{
    font.setPixelSize(badgePixelSize);
    return font;
}

} // namespace

void paintColourTile(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& finish)
{
    // The font, pen and brush change below, and the caller goes on using the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(fill);
    // Half a pixel inwards on each side keeps the one-pixel outline within the rectangle.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (!finish.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        // Picks the label colour that contrasts with the fill: lightness 127 gets white, 128 gets
        // black.
        painter.setPen(fill.lightness() < 128 ? Qt::white : Qt::black);
        const QRectF room = rect.adjusted(2, 0, -2, 0);
        painter.drawText(room, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(finish, Qt::ElideRight, int(room.width())));
    }
    painter.restore();
}

struct OrderCardLines::Placed {
    // Points into m_items, so it is valid just until that list changes.
    const Item* item = nullptr;
    // Broken into lines when the text does not fit on one, else when it is first drawn.
    mutable std::unique_ptr<QTextLayout> text;
    QPointF textAt;
    qreal textWidth = 0;
    QRectF tile;
    QList<QRectF> chips;
};

struct OrderCardLines::Arrangement {
    int height = 0;
    std::vector<Placed> placed;
    QList<std::pair<QRectF, int>> boxes; // rectangle, index in m_boxes
};

OrderCardLines::OrderCardLines(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag layouts wouldn't ask heightForWidth, and wrapped text would get the
    // unwrapped height of the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

OrderCardLines::~OrderCardLines() = default;

void OrderCardLines::clear()
{
    m_items.clear();
    m_boxes.clear();
    // Box indices start again from zero, so a box left open must not carry over to the new
    // content.
    m_openBox = -1;
    forgetArrangements();
}

void OrderCardLines::addLine(OrderCardLine line, int pixelSize)
{
    Item item;
    item.line = std::move(line);
    // Zero or less keeps the widget's own font size, see fontFor.
    item.pixelSize = pixelSize;
    item.box = m_openBox;
    m_items.push_back(std::move(item));
    forgetArrangements();
}

void OrderCardLines::addSwatch(const QColor& fill, const QString& finish, OrderCardLine line)
{
    Item item;
    item.kind = Kind::swatch;
    item.line = std::move(line);
    item.swatchFill = fill;
    item.finish = finish.trimmed();
    item.box = m_openBox;
    m_items.push_back(std::move(item));
    forgetArrangements();
}

void OrderCardLines::addBadges(const QStringList& badges, const QString& key)
{
    // An empty row would still get spacing and the height of one chip in arrange().
    if (badges.isEmpty())
        return;
    Item item;
    item.kind = Kind::badges;
    item.line.key = key;
    item.badges = badges;
    item.box = m_openBox;
    m_items.push_back(std::move(item));
    forgetArrangements();
}

void OrderCardLines::setSpacing(int spacing)
{
    m_spacing = spacing;
    forgetArrangements();
}

// Items added from now on carry this box's index until endBox() or the next beginBox(); boxes
// don't nest. Nothing is invalidated here because a box takes up no space, and isn't painted,
// until it has an item.
void OrderCardLines::beginBox(const QColor& fill, const QColor& border)
{
    m_boxes.append(Box{fill, border});
    m_openBox = int(m_boxes.size()) - 1;
}

void OrderCardLines::endBox() { m_openBox = -1; }

QList<OrderCardLine> OrderCardLines::lines() const
{
    QList<OrderCardLine> out;
    for (const Item& item : m_items) {
        switch (item.kind) {
        case Kind::text:
        case Kind::swatch:
            out.append(item.line);
            break;
        case Kind::badges:
            // Badges are flattened to one line each under their shared key: a row of two badges
            // yields two lines.
            for (const QString& badge : item.badges)
                out.append(OrderCardLine{item.line.key, badge, badgeText, false});
            break;
        }
    }
    return out;
}

QFont OrderCardLines::fontFor(const Item& item) const
{
    QFont out = font();
    if (item.pixelSize > 0)
        out.setPixelSize(item.pixelSize);
    if (item.line.bold)
        out.setBold(true);
    return out;
}

void OrderCardLines::forgetArrangements()
{
    m_arrangements.clear();
    // The measurements depend on the font, so they go together with the arrangements.
    for (const Item& item : m_items) {
        item.naturalWidth = -1;
        item.badgeWidths.clear();
    }
    // Before polishing, the name would be rebuilt for every added line; the Polish event builds it
    // once instead.
    if (testAttribute(Qt::WA_WState_Polished))
        updateAccessibleText();
    // The height may have changed, so the parent layout has to ask for it again, beyond the
    // repaint.
    updateGeometry();
    update();
}

// Returns the height for this width and fills the layout just when the text must wrap; otherwise
// it stays null and paintEvent creates it later. Two parts measuring 120 and 80 have a natural
// width of 120: at width 150 the answer is two line heights, at width 100 the text is broken.
qreal OrderCardLines::textHeight(const Item& item, qreal width, std::unique_ptr<QTextLayout>& layout) const
{
    if (item.naturalWidth < 0) {
        // Shaped once: most lines fit on one line at any width a card has, and then need nothing more.
        const QFontMetricsF metrics(fontFor(item));
        const QStringList parts = item.line.text.split(QLatin1Char('\n'));
        qreal widest = 0;
        for (const QString& part : parts)
            widest = std::max(widest, metrics.horizontalAdvance(part));
        item.naturalWidth = widest;
        item.naturalHeight = std::ceil(metrics.height() * parts.size());
    }
    if (item.naturalWidth <= width)
        return item.naturalHeight;
    qreal height = 0;
    layout = layoutText(item.line.text, fontFor(item), width, height);
    return height;
}

// Walks the items from top to bottom with y as the running edge. Here box is the index of the box
// being filled, or -1 outside one.
std::shared_ptr<const OrderCardLines::Arrangement> OrderCardLines::arrange(int width) const
{
    if (const auto kept = m_arrangements.constFind(width); kept != m_arrangements.cend())
        return *kept;
    auto arrangement = std::make_shared<Arrangement>();
    arrangement->placed.reserve(m_items.size());
    qreal y = 0;
    int box = -1;
    qreal boxTop = 0;
    const auto closeBox = [&] {
        y += boxMarginY;
        arrangement->boxes.append({QRectF(0, boxTop, width, y - boxTop), box});
        box = -1;
    };
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        // Crossing a box edge: the old box is closed with its bottom margin, then the normal
        // spacing follows, then the new box starts with its top margin. With spacing 4, a line
        // ending at 20 puts the box top at 24 and its first text at 30.
        if (item.box != box) {
            if (box >= 0)
                closeBox();
            if (i > 0)
                y += m_spacing;
            if (item.box >= 0) {
                box = item.box;
                boxTop = y;
                y += boxMarginY;
            }
        } else if (i > 0) {
            // Items within one box sit closer together than separate ones.
            y += box >= 0 ? boxSpacing : m_spacing;
        }
        const qreal left = box >= 0 ? boxMarginX : 0;
        const qreal room = width - 2 * left;
        Placed placed;
        placed.item = &item;
        switch (item.kind) {
        case Kind::text: {
            placed.textWidth = room;
            const qreal height = textHeight(item, room, placed.text);
            placed.textAt = QPointF(left, y);
            y += height;
            break;
        }
        case Kind::swatch: {
            const qreal textLeft = tileSize.width() + tileGap;
            placed.textWidth = room - textLeft;
            const qreal height = textHeight(item, placed.textWidth, placed.text);
            // The taller of tile and text sets the row height and the other is centred. A text 40
            // high moves the 28-high tile down by 6; a text 16 high is itself moved down by 6.
            const qreal row = std::max<qreal>(tileSize.height(), height);
            placed.tile = QRectF(QPointF(left, y + (row - tileSize.height()) / 2), QSizeF(tileSize));
            placed.textAt = QPointF(left + textLeft, y + (row - height) / 2);
            y += row;
            break;
        }
        case Kind::badges: {
            const QFontMetrics metrics(badgeFont(font()));
            // Chip widths don't depend on the card's width, so they are measured once and kept for
            // other arrangements.
            if (item.badgeWidths.size() != item.badges.size()) {
                item.badgeWidths.clear();
                for (const QString& badge : item.badges)
                    item.badgeWidths.append(metrics.horizontalAdvance(badge) + 2 * badgePaddingX + 1);
            }
            const qreal chipHeight = metrics.height() + 2 * badgePaddingY;
            qreal x = left;
            qreal rowTop = y;
            for (const qreal natural : std::as_const(item.badgeWidths)) {
                const qreal chipWidth = std::min<qreal>(room, natural);
                // The first chip of a row never wraps, or an oversized one would leave an empty
                // row above it. With room 200 and chips of 90, 90 and 60, the second starts at 98
                // and ends at 188; the third would end at 256 and opens a new row.
                if (x > left && x + chipWidth > left + room) {
                    x = left;
                    rowTop += chipHeight + badgeGapY;
                }
                placed.chips.append(QRectF(x, rowTop, chipWidth, chipHeight));
                x += chipWidth + badgeGapX;
            }
            y = rowTop + chipHeight;
            break;
        }
        }
        arrangement->placed.push_back(std::move(placed));
    }
    // A box that holds the last item has no following item to close it.
    if (box >= 0)
        closeBox();
    arrangement->height = int(std::ceil(y));
    // The whole cache is dropped once eight widths are kept, which bounds memory while a window is
    // being resized.
    if (m_arrangements.size() >= keptWidths)
        m_arrangements.clear();
    m_arrangements.insert(width, arrangement);
    return arrangement;
}

int OrderCardLines::heightForWidth(int width) const { return arrange(std::max(1, width))->height; }

// Layouts place these lines by heightForWidth; the hints give the height when nothing wraps, which needs no line
// breaking at all.
QSize OrderCardLines::sizeHint() const { return QSize(360, arrange(unwrappedWidth)->height); }

QSize OrderCardLines::minimumSizeHint() const { return QSize(120, arrange(unwrappedWidth)->height); }

void OrderCardLines::updateAccessibleText()
{
    QStringList texts;
    for (const OrderCardLine& line : lines())
        texts.append(line.text);
    setAccessibleName(texts.join(QLatin1Char('\n')));
}

bool OrderCardLines::event(QEvent* event)
{
    if (event->type() == QEvent::Polish)
        updateAccessibleText();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const Placed& placed : arrange(std::max(1, this->width()))->placed) {
            // Tile rectangles are in widget coordinates, the same as the event's position.
            if (placed.item->kind == Kind::swatch && placed.tile.contains(help->pos())) {
                const QString tip = placed.item->finish.isEmpty()
                                        ? placed.item->line.text
                                        : QString(placed.item->line.text + QStringLiteral(" • ") + placed.item->finish);
                QToolTip::showText(help->globalPos(), tip, this, placed.tile.toRect());
                return true;
            }
        }
        QToolTip::hideText();
        // An ignored tooltip event is offered by Qt to the parent widget, so a tip set there can
        // still appear.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void OrderCardLines::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Cached widths, heights and line breaks were made with the old font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetArrangements();
}

void OrderCardLines::paintEvent(QPaintEvent*)
{
    const std::shared_ptr<const Arrangement> arrangement = arrange(std::max(1, width()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Boxes come first so that text, tiles and chips lie on top of them.
    for (const auto& [rect, index] : arrangement->boxes) {
        const Box& box = m_boxes.at(index);
        painter.setPen(QPen(box.border, 1));
        // An invalid fill colour means a box with an outline alone.
        painter.setBrush(box.fill.isValid() ? QBrush(box.fill) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), boxRadius, boxRadius);
    }
    const QColor textColour = palette().color(foregroundRole());
    for (const Placed& placed : arrangement->placed) {
        const Item& item = *placed.item;
        if (item.kind == Kind::swatch)
            paintColourTile(painter, placed.tile, item.swatchFill, item.finish);
        if (item.kind != Kind::badges) {
            // The layout made here stays in the cached arrangement, so later paints at this width
            // reuse it.
            if (!placed.text) {
                // A text that fits gets a little more room than it measured, so that rounding never breaks it.
                const qreal room = item.naturalWidth <= placed.textWidth ? item.naturalWidth + 1 : placed.textWidth;
                qreal height = 0;
                placed.text = layoutText(item.line.text, fontFor(item), room, height);
            }
            painter.setPen(item.line.colour.isValid() ? item.line.colour : textColour);
            placed.text->draw(&painter, placed.textAt);
        }
        if (item.kind == Kind::badges) {
            painter.setFont(badgeFont(font()));
            for (qsizetype i = 0; i < placed.chips.size(); ++i) {
                const QRectF& chip = placed.chips.at(i);
                painter.setPen(Qt::NoPen);
                painter.setBrush(badgeFill);
                painter.drawRoundedRect(chip, 10, 10);
                painter.setPen(badgeText);
                // Only a chip cut down to the available room loses text. A badge measuring 50 has
                // a chip of 50 + 16 + 1 = 67, which leaves 51 here and shows it whole.
                const QString text = painter.fontMetrics().elidedText(item.badges.at(i), Qt::ElideRight,
                                                                      int(chip.width()) - 2 * badgePaddingX);
                painter.drawText(chip, Qt::AlignCenter, text);
            }
        }
    }
}

} // namespace tinctoria
