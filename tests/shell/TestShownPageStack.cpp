// The page stack in a scroll area: the shown page alone decides how far the area scrolls, so a short page is not
// stretched to the height of a tall hidden one.

#include "shell/ui/ShownPageStack.h"

#include "support/TestSupport.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

// A page of word-wrapped lines: its height depends on its width.
QWidget* wrappedPage(int lines)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    for (int i = 0; i < lines; ++i) {
        auto* line = new QLabel(QStringLiteral("Wiersz %1 z tekstem, który zawija się w wąskim oknie.").arg(i), page);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    return page;
}

TEST(TestShownPageStack, TheShownPageAloneSetsTheHeightForAWidth)
{
    ShownPageStack stack;
    QWidget* tall = wrappedPage(40);
    QWidget* shortPage = wrappedPage(2);
    stack.addWidget(tall);
    stack.addWidget(shortPage);

    stack.setCurrentWidget(shortPage);
    EXPECT_EQ(stack.heightForWidth(600), shortPage->heightForWidth(600));
    stack.setCurrentWidget(tall);
    EXPECT_EQ(stack.heightForWidth(600), tall->heightForWidth(600));
    EXPECT_GT(tall->heightForWidth(600), shortPage->heightForWidth(600));

    // A minimum height set on the stack still holds.
    stack.setCurrentWidget(shortPage);
    stack.setMinimumHeight(500);
    EXPECT_EQ(stack.heightForWidth(600), 500);
}

TEST(TestShownPageStack, AScrollAreaDoesNotScrollAShortPageByAHiddenTallOne)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* stack = new ShownPageStack;
    QWidget* tall = wrappedPage(40);
    QWidget* shortPage = wrappedPage(2);
    stack->addWidget(tall);
    stack->addWidget(shortPage);
    stack->setCurrentWidget(shortPage);
    area.setWidget(stack);
    area.resize(600, 300);
    area.show();
    processPendingEvents();
    EXPECT_EQ(area.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(stack->height(), area.viewport()->height());

    stack->setCurrentWidget(tall);
    area.resize(600, 301);
    processPendingEvents();
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
    EXPECT_GT(stack->height(), area.viewport()->height());
}

} // namespace
} // namespace tinctoria::test
