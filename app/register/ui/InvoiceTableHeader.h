#pragma once

#include <QHeaderView>

namespace tinctoria {

// The fixed heading of the register's table: each column's heading on one line, the amounts' headings at the end,
// and on the sort column alone an arrow pointing up for an ascending and down for a descending sort. A click on a
// heading is reported through sectionClicked; the tooltip of each is "Sortuj: <heading>".
class InvoiceTableHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int headingHeight = 38;

    explicit InvoiceTableHeader(QWidget* parent = nullptr);

    void setSort(int column, bool ascending);
    int sortColumn() const noexcept { return m_column; }
    bool ascending() const noexcept { return m_ascending; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;

private:
    int m_column = -1;
    bool m_ascending = false;
};

} // namespace tinctoria
