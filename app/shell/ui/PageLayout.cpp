/*
 * Frames a page as one scrolling column that adapts to the width it is given. The scroll area
 * holds a canvas, the canvas holds the column, and the column stacks the header grid and the body.
 * Each resize goes to applyWidth(), which sets the margins and the title font every time but
 * rebuilds the header grid only when the page crosses `wideFrom`. contentWidthFor() works out the
 * same column width without a layout pass, so its margins and limits must stay in step with
 * applyWidth().
 */
#include "shell/ui/PageLayout.h"

#include "shell/UiFonts.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int wideMargin = 32;
constexpr int narrowMargin = 16;

QFont headlineFont(int pixelSize)
{
    QFont font(QString::fromLatin1(uiBoldFontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.7);
    return font;
}

} // namespace

PageLayout::PageLayout(const QString& title, const QString& subtitle, QWidget* body, QWidget* action, QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_canvas(new QWidget)
    , m_canvasLayout(new QVBoxLayout(m_canvas))
    , m_column(new QWidget(m_canvas))
    , m_header(new QGridLayout)
    , m_titleBox(new QWidget(m_column))
    , m_title(new QLabel(title, m_titleBox))
    , m_subtitle(new QLabel(subtitle, m_titleBox))
    , m_body(body)
    , m_action(action)
{
    setObjectName(QStringLiteral("page-layout"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_canvas);
    // The column grows and shrinks downwards as lists change: a new height repaints only what comes into view, not
    // the whole visible page. Children that move or change repaint themselves.
    m_canvas->setAttribute(Qt::WA_StaticContents);
    m_column->setAttribute(Qt::WA_StaticContents);

    m_canvasLayout->addWidget(m_column);
    m_canvasLayout->addStretch(1);

    m_title->setObjectName(QStringLiteral("page-title"));
    m_title->setWordWrap(true);
    m_subtitle->setObjectName(QStringLiteral("page-subtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("color: #515B64;"));
    // A hidden label also gives up its 8 px of spacing, so a page without a subtitle has no gap
    // under the title.
    m_subtitle->setVisible(!subtitle.isEmpty());
    auto* titleLayout = new QVBoxLayout(m_titleBox);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(8);
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_subtitle);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setHorizontalSpacing(0);
    m_header->setVerticalSpacing(0);
    column->addLayout(m_header);
    column->addSpacing(24);
    if (m_body) {
        m_body->setParent(m_column);
        m_body->setAttribute(Qt::WA_StaticContents);
        column->addWidget(m_body);
    }
    column->addSpacing(32);
    // Only given its parent here; applyWidth() chooses its cell in the header.
    if (m_action)
        m_action->setParent(m_column);
    // The first pass fills the header grid, which is still empty. It runs in full although m_wide
    // starts as true, because m_applied is still false.
    applyWidth(width());
}

void PageLayout::setTitle(const QString& title) { m_title->setText(title); }

void PageLayout::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

int PageLayout::contentWidth() const { return m_column->width(); }

int PageLayout::contentWidthFor(int pageWidth)
{
    // For example, 800 gives 800 - 64 = 736, 759 gives 759 - 32 = 727, and 1600 gives 1536, cut to
    // 1440. A page narrower than its margins gives 0, not a negative width.
    const int margin = pageWidth >= wideFrom ? wideMargin : narrowMargin;
    return std::clamp(pageWidth - 2 * margin, 0, maxContentWidth);
}

void PageLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void PageLayout::applyWidth(int width)
{
    const bool wide = width >= wideFrom;
    const int margin = wide ? wideMargin : narrowMargin;
    // Wider than the column may be: the rest is shared equally left and right.
    const int spare = std::max(0, width - 2 * margin - maxContentWidth);
    // The right side takes the odd pixel: at 1601 the spare is 1601 - 64 - 1440 = 97, so the
    // margins are 32 + 48 = 80 and 32 + 49 = 81, which leaves the column exactly 1440.
    m_canvasLayout->setContentsMargins(margin + spare / 2, margin, margin + spare - spare / 2, margin);
    // Set on every pass: a page built before it joins a styled window loses the font it was given when the
    // window's style sheet polishes it.
    m_title->setFont(headlineFont(wide ? 32 : 26));
    // While the page stays on the same side of `wideFrom` the header cells are already right, so
    // dragging a window edge does not rebuild the grid.
    if (m_applied && wide == m_wide)
        return;
    m_applied = true;
    m_wide = wide;

    // Both leave their old cells before they are placed again, so each is in the grid once. The
    // widgets themselves live on, and on the first pass there is nothing to remove.
    m_header->removeWidget(m_titleBox);
    if (m_action)
        m_header->removeWidget(m_action);
    // The title column takes all the free width; the action's column gets only what the action
    // asks for.
    m_header->setColumnStretch(0, 1);
    m_header->setColumnStretch(1, 0);
    m_header->addWidget(m_titleBox, 0, 0);
    if (!m_action) {
        m_header->setHorizontalSpacing(0);
        m_header->setVerticalSpacing(0);
        return;
    }
    if (wide) {
        m_header->setHorizontalSpacing(24);
        m_header->setVerticalSpacing(0);
        m_header->addWidget(m_action, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        // The action moves to the row under the title, so the gap between them is now the vertical
        // one.
        m_header->setHorizontalSpacing(0);
        m_header->setVerticalSpacing(16);
        m_header->addWidget(m_action, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

} // namespace tinctoria
