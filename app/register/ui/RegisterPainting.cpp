/*
 * Paints the pieces a register row is made of: one-line texts, chips, button faces and module
 * icons, and gathers what a delegate needs for one row. Chips and buttons measure their label with
 * the font they then draw it in, place the icon first and leave the remaining width to drawLine,
 * which elides what does not fit. The icon cache is the one state kept between calls. The drawing
 * functions leave the painter's font and pen changed, so a caller sets its own again afterwards.
 */
#include "register/ui/RegisterPainting.h"

#include "register/InvoiceRegisterListModel.h"

#include "shell/BrandColors.h"
#include "shell/UiFonts.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ModuleIcon.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace tinctoria::registerPainting {

namespace {

constexpr int iconGap = 6;
constexpr int chipPadding = 10;
// buttonWidth and drawButton share the button values, so a box of the measured width holds the
// whole caption.
constexpr int buttonPadding = 14;
constexpr int buttonIcon = 18;

QFont buttonFont() { return font(13, QFont::Bold); }

} // namespace

QFont font(int pixelSize, QFont::Weight weight)
{
    // DemiBold is the threshold: lighter weights, Medium included, stay in the regular family.
    QFont made(QString::fromLatin1(weight >= QFont::DemiBold ? uiBoldFontFamily : uiFontFamily));
    made.setPixelSize(pixelSize);
    made.setWeight(weight);
    return made;
}

QPixmap moduleIcon(const QString& key, int size, qreal devicePixelRatio, bool enabled)
{
    // Icons of the UI thread only; a few dozen keys and sizes at most.
    static QHash<QString, QPixmap> drawn;
    // Density and the enabled flag belong to the key, since the same icon at the same size needs
    // different pixels for each. Entries are not dropped later.
    const QString cacheKey =
        key + u'/' + QString::number(size) + u'/' + QString::number(devicePixelRatio) + u'/' + (enabled ? u'1' : u'0');
    const auto it = drawn.constFind(cacheKey);
    if (it != drawn.constEnd())
        return *it;
    QPixmap pixmap = QPixmap::fromImage(renderModuleIcon(key, size, enabled, devicePixelRatio));
    drawn.insert(cacheKey, pixmap);
    return pixmap;
}

void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment)
{
    const QFontMetrics metrics(font);
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(box, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                      metrics.elidedText(text, Qt::ElideRight, box.width()));
}

int drawChip(QPainter* painter, QPoint topLeft, int height, int maxWidth, const QString& iconKey, const QString& label,
             const QColor& color, const QColor& fill, qreal devicePixelRatio)
{
    const QFont chipFont = font(12, QFont::DemiBold);
    const QFontMetrics metrics(chipFont);
    const int iconSize = iconKey.isEmpty() ? 0 : height - 8;
    // Two pixels to spare: the elision below rounds the text's width up.
    const int natural = chipPadding * 2 + (iconSize ? iconSize + iconGap : 0) + metrics.horizontalAdvance(label) + 2;
    // With height 24, an icon and a label 50 px wide, the icon is 16 and the natural width 20 + 22
    // + 50 + 2 = 94. A smaller maxWidth takes its cut from the label alone.
    const int width = std::min(natural, maxWidth);
    // The half-pixel inset centres the 1 px pen on whole pixels, so the border stays sharp and
    // inside the chip's width and height.
    const QRectF box(topLeft.x() + 0.5, topLeft.y() + 0.5, width - 1, height - 1);
    QPainterPath outline;
    outline.addRoundedRect(box, height / 2.0, height / 2.0);
    painter->fillPath(outline, fill);
    painter->setPen(color);
    painter->drawPath(outline);
    int x = topLeft.x() + chipPadding;
    if (iconSize) {
        painter->drawPixmap(QRect(x, topLeft.y() + (height - iconSize) / 2, iconSize, iconSize),
                            moduleIcon(iconKey, iconSize, devicePixelRatio));
        x += iconSize + iconGap;
    }
    drawLine(painter, QRect(x, topLeft.y(), topLeft.x() + width - chipPadding - x, height), label, chipFont, color);
    return width;
}

int buttonWidth(const QString& caption, bool withIcon)
{
    return buttonPadding * 2 + (withIcon ? buttonIcon + iconGap : 0)
           + QFontMetrics(buttonFont()).horizontalAdvance(caption);
}

namespace {

QColor inkOf(bool enabled) { return enabled ? colors::primary : QColor(0x9A, 0xA3, 0xAB); }

void drawOutlinedFace(QPainter* painter, const QRect& box)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(outline, Qt::white);
    painter->setPen(colors::outline);
    painter->drawPath(outline);
}

} // namespace

void drawMenuButton(QPainter* painter, const QRect& box, const QString& caption, bool enabled, qreal devicePixelRatio)
{
    drawOutlinedFace(painter, box);
    const QColor ink = inkOf(enabled);
    const int arrow = 18;
    // In a box 100 wide from 0, right() is 99, so the arrow starts at 71; the caption below runs
    // from 12 for 56 px and ends before it.
    painter->drawPixmap(QRect(box.right() - 10 - arrow, box.top() + (box.height() - arrow) / 2, arrow, arrow),
                        iconPixmap(QStringLiteral("expand"), ink, arrow, devicePixelRatio));
    drawLine(painter, QRect(box.left() + 12, box.top(), box.width() - 12 - arrow - 14, box.height()), caption,
             buttonFont(), ink);
}

void drawButton(QPainter* painter, const QRect& box, const QString& caption, bool filled, bool enabled,
                const QString& iconKey, qreal devicePixelRatio)
{
    // A filled button keeps white text when disabled; there the face turns grey instead of the
    // ink.
    const QColor ink = filled ? QColor(Qt::white) : inkOf(enabled);
    if (filled) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->fillPath(outline, enabled ? colors::primary : QColor(0xC9, 0xCF, 0xD5));
    } else {
        drawOutlinedFace(painter, box);
    }
    const QFont captionFont = buttonFont();
    const int textWidth = QFontMetrics(captionFont).horizontalAdvance(caption);
    const int contentWidth = textWidth + (iconKey.isEmpty() ? 0 : buttonIcon + iconGap);
    // The content is centred, but starts no nearer to the edge than the padding. A box 120 wide
    // with 74 px of content starts at 23; one 90 wide starts at 14 and the caption is elided.
    int x = box.left() + std::max(buttonPadding, (box.width() - contentWidth) / 2);
    if (!iconKey.isEmpty()) {
        painter->drawPixmap(QRect(x, box.top() + (box.height() - buttonIcon) / 2, buttonIcon, buttonIcon),
                            moduleIcon(iconKey, buttonIcon, devicePixelRatio, enabled));
        x += buttonIcon + iconGap;
    }
    drawLine(painter, QRect(x, box.top(), box.right() - x, box.height()), caption, captionFont, ink);
}

RowToPaint rowToPaint(const QPainter* painter, const QModelIndex& index, const std::optional<QString>& selectedId)
{
    const InvoiceRegisterListModel* model = InvoiceRegisterListModel::of(index);
    if (!model)
        return {};
    const Invoice& document = model->document(index.row());
    // The result holds pointers to the document and its facts, not copies, so it is meant for the
    // paint call at hand. An unset selectedId compares unequal to any id, even an empty one.
    return {&document, &model->facts(index.row()), painter->device()->devicePixelRatioF(), selectedId == document.id};
}

} // namespace tinctoria::registerPainting
