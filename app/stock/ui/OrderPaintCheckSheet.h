#pragma once
// The tile of one paint in the paint demand of accepted orders: a check box to take it into a reorder, the paint or
// missing layer, the orders and supplier, need, stock and status, and, expanded, one row per order layer.

#include "stock/PaintDemandLine.h"

#include <QFrame>

#include <functional>

class QCheckBox;
class QLabel;
class QToolButton;

namespace tinctoria {

class OrderPaintCheckSheet : public QFrame {
    Q_OBJECT
public:
    // Without a callback the check box is disabled.
    OrderPaintCheckSheet(const PaintDemandLine& line, bool selected, std::function<void(bool)> onSelectedChanged,
                         QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const;
    QString statusText() const;

private:
    QWidget* m_entries;
    QToolButton* m_expand;
    QLabel* m_status;
};

// The texts of a demand line the tile shows.
QString demandNeedText(const PaintDemandLine& line);
QString demandStockText(const PaintDemandLine& line);
QString demandStatusText(const PaintDemandLine& line);
QString demandEntryText(const PaintDemandEntry& entry);

} // namespace tinctoria
