/*
 * Draws one stocktake line as a rounded card: frame first, then the icon at the right, then the
 * title and its lines from top to bottom. Everything shown comes from the model's roles, so the
 * delegate holds no state, and each row has the same height whatever its text.
 */
#include "stock/ui/StocktakeLineDelegate.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "stock/ui/StocktakeLineModel.h"

#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

namespace {

// A line gets the error colour only when it equals this text exactly, so the wording here and in
// the model's lines has to change together.
const QString needsAttention = QStringLiteral("Wymaga uzupełnienia");

} // namespace

void StocktakeLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half pixels put the thin outline on pixel centres, which keeps it sharp. With 3.5 taken
    // off above and below, a row of 116 holds a card of 109 and neighbouring cards stand 7 apart.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 3.5, -0.5, -3.5);
    QPainterPath outline;
    outline.addRoundedRect(card, 10, 10);
    painter->fillPath(outline, (option.state & QStyle::State_MouseOver) ? QColor(0xF4, 0xF6, 0xF8) : Qt::white);
    painter->setPen(colors::outline);
    painter->drawPath(outline);

    const int iconSize = 22;
    const bool locked = index.data(StocktakeLineModel::LockedRole).toBool();
    const QRect iconRect(option.rect.right() - 16 - iconSize, option.rect.center().y() - iconSize / 2, iconSize,
                         iconSize);
    // The pixmap is made for the device's pixel ratio, so the icon stays sharp on scaled screens.
    painter->drawPixmap(iconRect, iconPixmap(locked ? QStringLiteral("lock") : QStringLiteral("edit"),
                                             colors::secondaryText, iconSize, painter->device()->devicePixelRatioF()));

    // The right side gives up 54 pixels: 16 of margin, the 22 of the icon and 16 between icon and
    // text. Longer text is elided at that edge and never runs under the icon.
    const QRect text = option.rect.adjusted(16, 10, -(iconSize + 32), -8);
    QFont titleFont = option.font;
    titleFont.setBold(true);
    titleFont.setPixelSize(15);
    QFont lineFont = option.font;
    lineFont.setPixelSize(13);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    painter->setFont(titleFont);
    painter->setPen(colors::primary);
    const QString title = index.data(StocktakeLineModel::TitleRole).toString();
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()), Qt::AlignLeft,
                      titleMetrics.elidedText(title, Qt::ElideRight, text.width()));
    int y = text.top() + titleMetrics.height() + 2;
    painter->setFont(lineFont);
    for (const QString& line : index.data(StocktakeLineModel::LinesRole).toStringList()) {
        painter->setPen(line == needsAttention ? colors::error : colors::secondaryText);
        painter->drawText(QRect(text.left(), y, text.width(), lineMetrics.height()), Qt::AlignLeft,
                          lineMetrics.elidedText(line, Qt::ElideRight, text.width()));
        y += lineMetrics.height();
    }
    painter->restore();
}

QSize StocktakeLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The screen multiplies this same constant by the number of rows to size the list, so a height
    // that depended on the text would cut rows off or leave a gap.
    return {option.rect.width(), rowHeight};
}

} // namespace tinctoria
