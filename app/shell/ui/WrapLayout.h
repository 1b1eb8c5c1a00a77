#pragma once

#include <QLayout>
#include <QList>

namespace tinctoria {

// Lays its widgets out in rows, left to right at their size hints, starting a new row when the next one does not
// fit: for button rows, badges and chips that must wrap on a narrow window instead of widening it. Its size hint is
// the one row it would like; its height follows the width it is given. An item wider than a whole row gets the
// row's width. An item that wraps its own content (a widget holding a WrapLayout) gets the height it needs at the
// width it is given, also when that is a fixed width of its own.
class WrapLayout : public QLayout {
public:
    WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_horizontal;
    int m_vertical;
};

} // namespace tinctoria
