#pragma once

#include <QLayout>
#include <QList>

namespace tinctoria {

// Lays its widgets left to right at their size hints and starts a new line when the next one would not fit. Lines
// are `lineSpacing` apart, or `spacing` when it is not given. An item wider than a whole line gets the line's width
// and, when it can wrap itself (a widget holding a WrapRow), the height it needs at that width.
class WrapRow : public QLayout {
public:
    static constexpr int defaultSpacing = 8;

    explicit WrapRow(QWidget* parent = nullptr, int spacing = defaultSpacing, int lineSpacing = -1);
    ~WrapRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    // Places the items in `rect` (only when `apply`); returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
    int m_lineGap;
};

} // namespace tinctoria
