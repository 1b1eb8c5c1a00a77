#pragma once

#include <QStackedWidget>

namespace tinctoria {

// A stack of pages sized by the page it shows. A plain stack asks for the largest and tallest of all its pages, so a
// scroll area around it scrolls the shown page by the height of a hidden one.
class ShownPageStack : public QStackedWidget {
    Q_OBJECT
public:
    using QStackedWidget::QStackedWidget;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};

} // namespace tinctoria
