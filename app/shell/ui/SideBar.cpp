/*
 * Draws the side menu: the program's name, a scrolling list of page tiles and a sign-out button.
 * setPages() rebuilds the tiles from a list and the index of the selected page, and remembers both
 * so that it can skip a repeated call. A click changes nothing here by itself; it goes out as
 * pageChosen() or signOutRequested(), and the highlight moves only when setPages() is called with
 * another index. After a rebuild and at each showing, keepSelectedInView() scrolls to the selected
 * tile.
 */
#include "shell/ui/SideBar.h"

#include "shell/BrandColors.h"
#include "shell/MainShellState.h"
#include "shell/ModuleIconKeys.h"
#include "shell/UiFonts.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ModuleIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Builds one tile with its look fixed for good: colours, font weight and accent bar all follow
// `selected` at this moment. That is why a change of selection needs new tiles, not just another
// checked state.
QPushButton* pageTile(const MenuPage& page, bool selected, QWidget* parent)
{
    auto* tile = new QPushButton(parent);
    tile->setObjectName(QStringLiteral("menu-page-%1").arg(page.id));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setCheckable(true);
    tile->setChecked(selected);
    // The button has no text of its own, since the words are in a child label, so a screen reader
    // needs the name set here.
    tile->setAccessibleName(page.label);
    tile->setStyleSheet(selected
                            ? QStringLiteral("QPushButton { background: #FFFFFF; border: none; border-radius: 8px; "
                                             "min-height: 52px; text-align: left; }")
                            : QStringLiteral("QPushButton { background: transparent; border: none; border-radius: "
                                             "8px; min-height: 52px; text-align: left; } QPushButton:hover { "
                                             "background: rgba(255, 255, 255, 30); }"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 4, 0, 4);
    row->setSpacing(10);
    row->addWidget(new ModuleIcon(moduleIconKeyForPage(page.id), 28, true, tile));
    auto* label = new QLabel(page.label, tile);
    label->setObjectName(QStringLiteral("menu-page-label"));
    // A label longer than the tile (the bold selected one above all) goes on to a second line instead of being cut.
    label->setWordWrap(true);
    QFont font(QString::fromLatin1(selected ? uiBoldFontFamily : uiFontFamily));
    font.setPixelSize(15);
    font.setWeight(selected ? QFont::ExtraBold : QFont::Medium);
    label->setFont(font);
    label->setStyleSheet(selected ? QStringLiteral("color: #171E26;") : QStringLiteral("color: #FFFFFF;"));
    row->addWidget(label, 1);
    auto* bar = new QWidget(tile);
    // Tiles that are not selected carry the bar too, only transparent, so the label has the same
    // room in both states.
    bar->setFixedSize(4, 24);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                           .arg(selected ? menuAccentColor(page.id).name() : QStringLiteral("transparent")));
    row->addWidget(bar);
    return tile;
}

} // namespace

SideBar::SideBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("side-bar"));
    setFixedWidth(width);
    setAttribute(Qt::WA_StyledBackground, true);
    // Matched by object name, so the navy background is not handed down to the child widgets.
    setStyleSheet(QStringLiteral("QWidget#side-bar { background: #171E26; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 22, 12, 14);
    layout->setSpacing(0);

    auto* name = new QLabel(QStringLiteral("Tinctoria"), this);
    QFont nameFont(QString::fromLatin1(uiBoldFontFamily));
    nameFont.setPixelSize(26);
    nameFont.setWeight(QFont::ExtraBold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: #FFFFFF; padding-left: 8px;"));
    layout->addWidget(name);
    layout->addSpacing(6);
    auto* subtitle = new QLabel(QStringLiteral("TWOJA LAKIERNIA"), this);
    QFont subtitleFont(QString::fromLatin1(uiBoldFontFamily));
    subtitleFont.setPixelSize(10);
    subtitleFont.setWeight(QFont::ExtraBold);
    subtitleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
    subtitle->setFont(subtitleFont);
    subtitle->setStyleSheet(QStringLiteral("color: #00B8ED; padding-left: 8px;"));
    layout->addWidget(subtitle);
    layout->addSpacing(18);

    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A slim bar on the navy background, so a long menu does not cover the accent bar of the selected tile.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; } QScrollBar:vertical { "
        "background: transparent; width: 6px; margin: 0px; } QScrollBar::handle:vertical { background: rgba(255, "
        "255, 255, 70); border-radius: 3px; min-height: 24px; } QScrollBar::add-line:vertical, "
        "QScrollBar::sub-line:vertical { height: 0px; } QScrollBar::add-page:vertical, "
        "QScrollBar::sub-page:vertical { background: transparent; }"));
    // Made without a parent because the scroll area takes ownership in setWidget().
    auto* list = new QWidget;
    m_tiles = new QVBoxLayout(list);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(4);
    scroll->setWidget(list);
    // The list takes all the height that is left, so the sign-out button stays at the bottom and a
    // long menu scrolls above it.
    layout->addWidget(scroll, 1);
    layout->addSpacing(8);

    auto* signOut = new QPushButton(appIcon(QStringLiteral("logout"), Qt::white), QStringLiteral("Wyloguj"), this);
    signOut->setObjectName(QStringLiteral("menu-sign-out"));
    signOut->setIconSize(QSize(22, 22));
    signOut->setCursor(Qt::PointingHandCursor);
    signOut->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: #FFFFFF; "
                                          "text-align: left; padding-left: 14px; min-height: 48px; } "
                                          "QPushButton:hover { background: rgba(255, 255, 255, 30); }"));
    layout->addWidget(signOut);
    connect(signOut, &QPushButton::clicked, this, &SideBar::signOutRequested);
}

void SideBar::setPages(const QList<MenuPage>& pages, int selectedIndex)
{
    // The same list with the same selection keeps its tiles, and with them the user's scroll
    // position.
    if (pages == m_pages && selectedIndex == m_selectedIndex)
        return;
    m_pages = pages;
    m_selectedIndex = selectedIndex;
    // Empties the layout to the last item, including the closing stretch, which has no widget.
    while (QLayoutItem* item = m_tiles->takeAt(0)) {
        // Hidden now, deleted later: the click that asked for the new list may come from one of these.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller. Deleting it does not delete the
        // widget, which has its own deferred delete above.
        delete item;
    }
    // The old tile is on its way out. The pointer stays null when `selectedIndex` matches no page,
    // for example -1, and then nothing is scrolled into view.
    m_selectedTile = nullptr;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QPushButton* tile = pageTile(pages[i], i == selectedIndex, m_tiles->parentWidget());
        const int index = int(i);
        // The index is captured by value and counts within the list this tile was built from. A
        // slot may call setPages() straight away, while this click is still being handled.
        connect(tile, &QPushButton::clicked, this, [this, index] { Q_EMIT pageChosen(index); });
        m_tiles->addWidget(tile);
        if (i == selectedIndex)
            m_selectedTile = tile;
    }
    // Pushes a short list to the top. It has to be added on every rebuild, since the loop above
    // took the earlier one out.
    m_tiles->addStretch(1);
    keepSelectedInView();
}

void SideBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The drawer shows the same list again: the chosen page must be in sight there too.
    keepSelectedInView();
}

// Scrolls the list so that the selected tile can be seen, once control is back in the event loop.
// With `this` as the timer's context, the call is dropped if the bar is deleted first.
void SideBar::keepSelectedInView()
{
    // The new tiles get their places at the next layout pass; until then their geometry says nothing.
    QTimer::singleShot(0, this, [this] {
        // Checked when the timer fires, not when it is set: after several quick rebuilds the
        // newest tile counts. A hidden bar does nothing here, as showEvent() asks again.
        if (!m_selectedTile || !isVisible())
            return;
        // Runs a layout pass that may still be pending, so the tile has its real position before
        // it is scrolled to.
        if (QLayout* layout = m_scroll->widget()->layout())
            layout->activate();
        // Keeps 8 px above or below the tile, so it does not stick to the edge of the list.
        m_scroll->ensureWidgetVisible(m_selectedTile, 0, 8);
    });
}

} // namespace tinctoria
