#include "shell/ui/CachedTextLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <deque>

namespace tinctoria {

namespace {

// The line width QPainter gives a text that does not wrap.
constexpr qreal unlimitedLineWidth = 0x01000000;
// Word-wrapped labels are asked for a few widths (their hints, the width they get): that many layouts are kept.
constexpr std::size_t keptLayouts = 4;

} // namespace

struct CachedTextLabel::Lines {
    qreal lineWidth = 0;
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;  // of the widest line
    qreal height = 0; // of all lines, each started on a whole pixel
};

struct CachedTextLabel::Laid {
    QString text;
    QFont font;
    int flags = 0;
    bool drawable = false;  // no tab, no right-to-left text, no text of several lengths
    std::deque<Lines> kept; // newest last
};

CachedTextLabel::CachedTextLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

CachedTextLabel::CachedTextLabel(const QString& text, QWidget* parent)
    : CachedTextLabel(parent)
{
    setText(text);
}

CachedTextLabel::~CachedTextLabel() = default;

bool CachedTextLabel::isPlainLine() const
{
    constexpr Qt::TextInteractionFlags interactive =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    return textFormat() == Qt::PlainText && !text().isEmpty() && indent() <= 0 && frameWidth() == 0
           && !(textInteractionFlags() & interactive) && !buddy() && layoutDirection() == Qt::LeftToRight;
}

int CachedTextLabel::textFlags() const
{
    int flags = int(alignment()) | Qt::TextExpandTabs;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    return int(QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(flags & Qt::AlignHorizontal_Mask)))
           | (flags & ~Qt::AlignHorizontal_Mask);
}

CachedTextLabel::Laid& CachedTextLabel::current() const
{
    const QString shown = text();
    const QFont shownFont = font();
    const int flags = textFlags();
    if (!m_laid || m_laid->text != shown || m_laid->flags != flags || m_laid->font != shownFont) {
        m_laid = std::make_unique<Laid>();
        m_laid->text = shown;
        m_laid->font = shownFont;
        m_laid->flags = flags;
        m_laid->drawable = !shown.isRightToLeft() && std::none_of(shown.cbegin(), shown.cend(), [](QChar c) {
            return c == u'\t' || c == QChar(0x9c);
        });
    }
    return *m_laid;
}

bool CachedTextLabel::isDrawnHere() const { return isPlainLine() && current().drawable; }

const CachedTextLabel::Lines& CachedTextLabel::linesAt(qreal lineWidth) const
{
    Laid& laid = current();
    const int flags = laid.flags;
    for (const Lines& lines : laid.kept) {
        if (lines.lineWidth == lineWidth)
            return lines;
    }
    if (laid.kept.size() == keptLayouts)
        laid.kept.erase(laid.kept.begin());

    // As QPainter lays out a text it draws in a rectangle: a carriage return counts as a space, a new line starts
    // a line, and each line begins on a whole pixel after the font's leading.
    QString prepared = laid.text;
    for (QChar& c : prepared) {
        if (c == u'\r')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    Lines lines;
    lines.lineWidth = lineWidth;
    lines.layout = std::make_unique<QTextLayout>(prepared, laid.font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
    if (!(flags & Qt::TextWordWrap))
        option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    lines.layout->setTextOption(option);
    lines.layout->setCacheEnabled(true);
    const qreal leading = QFontMetricsF(laid.font).leading();
    qreal height = -leading;
    lines.layout->beginLayout();
    for (QTextLine line = lines.layout->createLine(); line.isValid(); line = lines.layout->createLine()) {
        line.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        // The line's own height, not QTextLine::height(), which rounds it up.
        height += line.ascent() + line.descent();
        lines.width = std::max(lines.width, line.naturalTextWidth());
    }
    lines.layout->endLayout();
    lines.height = height;
    laid.kept.push_back(std::move(lines));
    return laid.kept.back();
}

QSize CachedTextLabel::sizeFor(int width) const
{
    // QLabel's own measure: the text's rectangle at the width (at least the minimum width) less the margins, a
    // word-wrapped text without a width tried at 80 average characters, then at a half and a quarter of that while
    // it stays short.
    if (minimumWidth() > 0)
        width = std::max(width, minimumWidth());
    const int extra = 2 * margin();
    const QMargins contents = contentsMargins();
    const QSize contentsSize(contents.left() + contents.right(), contents.top() + contents.bottom());
    const bool wraps = wordWrap();
    const QFontMetrics metrics = fontMetrics();
    const bool tryWidth = width < 0 && wraps;
    if (tryWidth)
        width = std::min(metrics.averageCharWidth() * 80, maximumSize().width());
    else if (width < 0)
        width = 2000;
    width -= extra + contentsSize.width();
    const auto rectAt = [&](int at) {
        const Lines& lines = linesAt(wraps ? std::max<qreal>(0, at) : unlimitedLineWidth);
        return QSize(int(std::ceil(lines.width)), int(std::ceil(lines.height)));
    };
    QSize text = rectAt(width);
    if (tryWidth && text.height() < 4 * metrics.lineSpacing() && text.width() > width / 2)
        text = rectAt(width / 2);
    if (tryWidth && text.height() < 2 * metrics.lineSpacing() && text.width() > width / 4)
        text = rectAt(width / 4);
    return (text + QSize(extra, extra) + contentsSize).expandedTo(minimumSize());
}

QSize CachedTextLabel::sizeHint() const
{
    ensurePolished();
    if (!isDrawnHere())
        return QLabel::sizeHint();
    return sizeFor(-1);
}

QSize CachedTextLabel::minimumSizeHint() const
{
    ensurePolished();
    if (!isDrawnHere())
        return QLabel::minimumSizeHint();
    const QSize hint = sizeFor(-1);
    QSize least(sizeFor(0).width(), sizeFor(QWIDGETSIZE_MAX).height());
    least.setHeight(std::min(least.height(), hint.height()));
    return least;
}

int CachedTextLabel::heightForWidth(int width) const
{
    if (!isDrawnHere())
        return QLabel::heightForWidth(width);
    return sizeFor(width).height();
}

void CachedTextLabel::paintEvent(QPaintEvent* event)
{
    if (!isEnabled() || !isDrawnHere()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QRect area = contentsRect();
    area.adjust(margin(), margin(), -margin(), -margin());
    const int flags = textFlags();
    const qreal lineWidth = (flags & Qt::TextWordWrap) ? std::max(0, area.width()) : unlimitedLineWidth;
    QTextLayout& layout = *linesAt(lineWidth).layout;

    // The lines down to the first that reaches the bottom, as QPainter stops there, and their height for the
    // vertical alignment.
    int shownLines = 0;
    qreal height = 0;
    for (; shownLines < layout.lineCount(); ++shownLines) {
        const QTextLine line = layout.lineAt(shownLines);
        height = line.y() + line.ascent() + line.descent();
        if (height >= area.height()) {
            ++shownLines;
            break;
        }
    }
    qreal top = 0;
    if (flags & Qt::AlignBottom)
        top = area.height() - height;
    else if (flags & Qt::AlignVCenter)
        top = (area.height() - height) / 2;

    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    painter.setClipRect(area, Qt::IntersectClip);
    for (int i = 0; i < shownLines; ++i) {
        const QTextLine line = layout.lineAt(i);
        qreal left = 0;
        if (flags & Qt::AlignRight)
            left = area.width() - line.horizontalAdvance();
        else if (flags & Qt::AlignHCenter)
            left = (area.width() - line.horizontalAdvance()) / 2;
        line.draw(&painter, QPointF(area.x() + left, area.y() + top));
    }
}

} // namespace tinctoria
