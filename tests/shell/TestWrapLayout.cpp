#include "shell/ui/WrapLayout.h"

#include "support/TestSupport.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace tinctoria::test {
namespace {

constexpr int gap = 8;
constexpr int lineGap = 4;

// A widget that would like the given size and asks for no less, as a button does for its text.
class Block : public QWidget {
public:
    Block(QSize hint, QWidget* parent)
        : QWidget(parent)
        , m_hint(hint)
    {
    }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// A host whose layout holds blocks of the given sizes.
struct Row {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    WrapLayout* layout = new WrapLayout(gap, lineGap, host.get());
    std::vector<QWidget*> items;

    explicit Row(const std::vector<QSize>& sizes)
    {
        for (const QSize size : sizes) {
            auto* item = new Block(size, host.get());
            layout->addWidget(item);
            items.push_back(item);
        }
    }

    // Lays the row out at the given width and gives each item's place.
    std::vector<QRect> placedAt(int width)
    {
        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        std::vector<QRect> places;
        for (const QWidget* item : items)
            places.push_back(item->isHidden() ? QRect() : item->geometry());
        return places;
    }
};

TEST(TestWrapLayout, StartsANewLineWhenTheNextItemDoesNotFit)
{
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<QRect> places;
    };
    // Three items of 100 × 30: all three need 316 pixels on one line.
    const Case cases[] = {
        {"one line with room to spare", 400, 30, {{0, 0, 100, 30}, {108, 0, 100, 30}, {216, 0, 100, 30}}},
        {"one line exactly", 316, 30, {{0, 0, 100, 30}, {108, 0, 100, 30}, {216, 0, 100, 30}}},
        {"a pixel short: the third wraps", 315, 64, {{0, 0, 100, 30}, {108, 0, 100, 30}, {0, 34, 100, 30}}},
        {"one item a line", 150, 98, {{0, 0, 100, 30}, {0, 34, 100, 30}, {0, 68, 100, 30}}},
        {"narrower than an item: narrowed, never wider than the line",
         60,
         98,
         {{0, 0, 60, 30}, {0, 34, 60, 30}, {0, 68, 60, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row({{100, 30}, {100, 30}, {100, 30}});
        EXPECT_EQ(row.layout->heightForWidth(c.width), c.height);
        EXPECT_EQ(row.placedAt(c.width), c.places);
    }
}

TEST(TestWrapLayout, ALineIsAsTallAsItsTallestItem)
{
    Row row({{100, 20}, {100, 40}, {100, 24}});
    EXPECT_EQ(row.placedAt(220), (std::vector<QRect>{{0, 0, 100, 20}, {108, 0, 100, 40}, {0, 44, 100, 24}}));
    EXPECT_EQ(row.layout->heightForWidth(220), 40 + lineGap + 24);
}

TEST(TestWrapLayout, HiddenItemsTakeNoPlace)
{
    Row row({{100, 30}, {100, 30}, {100, 30}});
    row.items[1]->hide();
    EXPECT_EQ(row.layout->heightForWidth(208), 30);
    const std::vector<QRect> places = row.placedAt(208);
    EXPECT_EQ(places[0], QRect(0, 0, 100, 30));
    EXPECT_EQ(places[2], QRect(108, 0, 100, 30));
    EXPECT_EQ(row.layout->sizeHint(), QSize(208, 30));
}

TEST(TestWrapLayout, MarginsSurroundEveryLine)
{
    Row row({{100, 30}, {100, 30}});
    row.layout->setContentsMargins(10, 5, 12, 7);
    // 10 + 100 + 8 + 100 + 12 = 230 fits one line; a pixel less wraps.
    EXPECT_EQ(row.layout->heightForWidth(230), 5 + 30 + 7);
    EXPECT_EQ(row.layout->heightForWidth(229), 5 + 30 + lineGap + 30 + 7);
    EXPECT_EQ(row.placedAt(229), (std::vector<QRect>{{10, 5, 100, 30}, {10, 39, 100, 30}}));
    EXPECT_EQ(row.layout->sizeHint(), QSize(230, 42));
    EXPECT_EQ(row.layout->minimumSize(), QSize(122, 42));
}

TEST(TestWrapLayout, AsksForOneLineAndShrinksToItsWidestItem)
{
    Row row({{120, 30}, {80, 36}, {100, 30}});
    EXPECT_EQ(row.layout->sizeHint(), QSize(120 + gap + 80 + gap + 100, 36));
    EXPECT_EQ(row.layout->minimumSize(), QSize(120, 36));
    EXPECT_TRUE(row.layout->hasHeightForWidth());
}

// A panel in an outer row of `host`, holding two buttons of 100 × 30 in a row of its own.
struct PanelOfTwo {
    WrapLayout* outer;
    QWidget* panel;
    Block* second;

    explicit PanelOfTwo(QWidget& host)
        : outer(new WrapLayout(gap, lineGap, &host))
        , panel(new QWidget(&host))
    {
        auto* inner = new WrapLayout(gap, lineGap, panel);
        inner->addWidget(new Block({100, 30}, panel));
        second = new Block({100, 30}, panel);
        inner->addWidget(second);
        outer->addWidget(panel);
    }
};

// The panel placed in an outer row narrower than both buttons: it gets the outer line's width and the height of its
// two lines, so its second button is not cut off.
TEST(TestWrapLayout, AnItemWiderThanItsLineGetsTheHeightItsOwnWrappingNeeds)
{
    QWidget host;
    const PanelOfTwo row(host);
    EXPECT_EQ(row.outer->heightForWidth(300), 30);
    EXPECT_EQ(row.outer->heightForWidth(150), 30 + lineGap + 30);

    host.resize(150, row.outer->heightForWidth(150));
    host.show();
    processPendingEvents();
    EXPECT_EQ(row.panel->geometry(), QRect(0, 0, 150, 64));
    EXPECT_EQ(row.second->geometry(), QRect(0, 34, 100, 30));
    EXPECT_TRUE(row.panel->rect().contains(row.second->geometry()));
}

// The panel as a tile of fixed width, too narrow for both buttons, in an outer row wide enough for the tile: the
// tile keeps its width and gets the height of both lines.
TEST(TestWrapLayout, AFixedWidthItemGetsTheHeightItsOwnWrappingNeeds)
{
    QWidget host;
    const PanelOfTwo row(host);
    row.panel->setFixedWidth(150);
    EXPECT_EQ(row.outer->heightForWidth(600), 30 + lineGap + 30);

    host.resize(600, row.outer->heightForWidth(600));
    host.show();
    processPendingEvents();
    EXPECT_EQ(row.panel->geometry(), QRect(0, 0, 150, 64));
    EXPECT_TRUE(row.panel->rect().contains(row.second->geometry()));
}

TEST(TestWrapLayout, AWindowMadeNarrowerMovesItemsToTheNextLine)
{
    QWidget host;
    auto* layout = new WrapLayout(gap, lineGap, &host);
    std::vector<Block*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* button = new Block({90, 28}, &host);
        layout->addWidget(button);
        buttons.push_back(button);
    }
    host.resize(400, 28);
    host.show();
    processPendingEvents();
    EXPECT_EQ(buttons[2]->y(), 0);

    host.resize(200, layout->heightForWidth(200));
    processPendingEvents();
    EXPECT_EQ(host.height(), 28 + lineGap + 28);
    EXPECT_EQ(buttons[1]->pos(), QPoint(98, 0));
    EXPECT_EQ(buttons[2]->pos(), QPoint(0, 32));
}

} // namespace
} // namespace tinctoria::test
