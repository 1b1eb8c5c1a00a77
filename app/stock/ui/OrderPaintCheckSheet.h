#pragma once
// The tile of one paint in the paint demand of accepted orders: a check box to take it into a reorder, the paint or
// missing layer, the orders and supplier, need, stock and status, and, expanded, one row per order layer. A tile is
// filled again for another line rather than made anew, and makes its order rows only when first expanded, so a
// list of them answers a keystroke by changing texts.

#include "stock/PaintDemandLine.h"

#include <QFrame>

#include <functional>
#include <optional>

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

    // Shows another line (or the same one again). A tile given another line closes its order rows.
    void setLine(const PaintDemandLine& line, bool selected, std::function<void(bool)> onSelectedChanged);
    const PaintDemandLine& line() const noexcept { return m_line; }

    void setExpanded(bool expanded);
    bool isExpanded() const;
    QString statusText() const;

private:
    void fillEntries();

    PaintDemandLine m_line;
    std::function<void(bool)> m_onSelectedChanged;
    std::optional<QColor> m_statusColour;
    QCheckBox* m_check;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_need;
    QLabel* m_stock;
    QLabel* m_missing;
    QWidget* m_entries;
    bool m_entriesFilled = false;
    QToolButton* m_expand;
    QLabel* m_status;
};

// The texts of a demand line the tile shows.
QString demandNeedText(const PaintDemandLine& line);
QString demandStockText(const PaintDemandLine& line);
QString demandStatusText(const PaintDemandLine& line);
QString demandEntryText(const PaintDemandEntry& entry);

} // namespace tinctoria
