#pragma once

#include <QStyledItemDelegate>

namespace tinctoria {

// A stocktake line as a tile: the title in bold, three or four lines under it ("Wymaga uzupełnienia" in the error
// colour) and a pencil, or a padlock in an approved document, at the right.
class StocktakeLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 116;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tinctoria
