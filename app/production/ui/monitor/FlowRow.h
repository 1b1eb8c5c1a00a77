#pragma once
// Boxes joined by arrows: side by side from a width on, one under another below it. Its own width decides, so it is
// never wider than one box needs.

#include <QWidget>

#include <functional>

class QBoxLayout;

namespace tinctoria {

class FlowRow : public QWidget {
    Q_OBJECT
public:
    // `fill` adds the boxes to the layout; `row` says whether they stand side by side.
    FlowRow(int horizontalFrom, std::function<void(QBoxLayout* layout, bool row)> fill, QWidget* parent = nullptr);

    void setFill(std::function<void(QBoxLayout* layout, bool row)> fill);
    // The arrow between two boxes: to the right in a row, down in a column.
    static void addArrow(QBoxLayout* layout, bool row);
    bool isRow() const;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    int m_horizontalFrom;
    std::function<void(QBoxLayout*, bool)> m_fill;
    QBoxLayout* m_layout;
};

} // namespace tinctoria
