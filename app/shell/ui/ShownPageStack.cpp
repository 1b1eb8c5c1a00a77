/*
 * Answers every size question of the stack from the page now shown, and falls back to the plain
 * stack's size hints when it holds no page.
 */
#include "shell/ui/ShownPageStack.h"

#include <algorithm>

namespace tinctoria {

QSize ShownPageStack::sizeHint() const
{
    const QWidget* page = currentWidget();
    return page ? page->sizeHint() : QStackedWidget::sizeHint();
}

QSize ShownPageStack::minimumSizeHint() const
{
    const QWidget* page = currentWidget();
    return page ? page->minimumSizeHint() : QStackedWidget::minimumSizeHint();
}

bool ShownPageStack::hasHeightForWidth() const
{
    const QWidget* page = currentWidget();
    return page && page->hasHeightForWidth();
}

int ShownPageStack::heightForWidth(int width) const
{
    const QWidget* page = currentWidget();
    // Qt reads -1 as a height that does not depend on the width.
    if (!page || !page->hasHeightForWidth())
        return -1;
    return std::max(page->heightForWidth(width), minimumHeight());
}

} // namespace tinctoria
