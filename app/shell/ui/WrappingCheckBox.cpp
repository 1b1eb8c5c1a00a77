/*
 * A check box whose text can run over several lines. Measuring and painting share textLeft(), the
 * column where the text begins, and the same wrapping flags, so the lines counted by
 * heightForWidth() break where paintEvent() breaks them. The style still draws the box itself,
 * while the text and its focus frame are drawn here.
 */
#include "shell/ui/WrappingCheckBox.h"

#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

namespace tinctoria {

namespace {

constexpr int wrapFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    // A plain check box is fixed in height, which would hold it to one line.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Without this flag a layout would not ask heightForWidth(), and the height would not follow
    // the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingCheckBox::textLeft() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    return indicator.left() + indicator.width() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

int WrappingCheckBox::indicatorHeight() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this).height();
}

QRect WrappingCheckBox::textBounds(int width) const
{
    // The rectangle is made very tall so that height never limits the text, and at least 1 wide
    // even when the box takes all the room.
    return fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - textLeft()), 1 << 20), wrapFlags, text());
}

int WrappingCheckBox::heightForWidth(int width) const
{
    return std::max(indicatorHeight(), textBounds(width).height());
}

QSize WrappingCheckBox::sizeHint() const
{
    // The width of the whole text on one line, with 2 spare pixels.
    const int width = textLeft() + fontMetrics().horizontalAdvance(text()) + 2;
    return {width, heightForWidth(width)};
}

QSize WrappingCheckBox::minimumSizeHint() const
{
    // The longest word is the narrowest the text can be set in.
    int word = 0;
    for (const QString& part : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        word = std::max(word, fontMetrics().horizontalAdvance(part));
    return {textLeft() + word + 2, indicatorHeight()};
}

void WrappingCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The box stands level with the first line of the text.
    const int line = fontMetrics().height();
    const int firstLine = std::max(indicatorHeight(), line);
    // With the text cleared and the height cut to the first line, the style draws just the box,
    // centred on that line.
    option.text.clear();
    option.rect.setHeight(firstLine);
    painter.drawControl(QStyle::CE_CheckBox, option);

    const int left = textLeft();
    // Centres the first line against a taller box: a box of 20 and a line of 16 move the text down
    // by 2.
    const QRect area(left, (firstLine - line) / 2, width() - left, height());
    style()->drawItemText(&painter, area, wrapFlags, palette(), isEnabled(), text(), foregroundRole());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // textBounds() measures from the origin, so its result is moved to where the text was
        // drawn, then widened a little.
        focus.rect = textBounds(width()).translated(area.topLeft()).adjusted(-2, -1, 2, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// A click anywhere in the widget toggles it, lower text lines included.
bool WrappingCheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }

} // namespace tinctoria
