#pragma once

#include <QTableView>

class QPropertyAnimation;

namespace tinctoria {

class InvoiceRegisterListModel;
class InvoiceRegisterState;
class InvoiceTableHeader;

// The wide desk's table of the visible documents under a fixed heading that scrolls sideways with the rows. A
// click selects a row's document and gives the table the focus; with the focus, Arrow down and Arrow up, Home and
// End move the selection (scrolling the row into view) and Enter opens the selected document.
//
// Column widths: the defaults, the amount columns widened to their widest bold amount plus 24 px, and the width
// left over given to "Klient"; when the amounts need more than the area has, "Klient" narrows (down to 100 px)
// before the table scrolls sideways.
class InvoiceRegisterTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 54;

    InvoiceRegisterTable(InvoiceRegisterState& state, InvoiceRegisterListModel* model, QWidget* parent = nullptr);

    InvoiceTableHeader* heading() const { return m_heading; }
    // Works the column widths out again for the rows shown (after the rows changed).
    void applyColumnWidths();
    // The widths the columns need for these rows: the defaults with the amount columns widened to fit.
    static QList<int> naturalColumnWidths(const InvoiceRegisterListModel& model);
    // The widths the columns take for these rows in a table this wide.
    static QList<int> columnWidths(const InvoiceRegisterListModel& model, int availableWidth);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectRow(int row);
    void scrollRowIntoView(int row);

    InvoiceRegisterState& m_state;
    InvoiceRegisterListModel* m_model;
    InvoiceTableHeader* m_heading;
    QPropertyAnimation* m_scrolling;
};

} // namespace tinctoria
