/*
 * Draws one purchase invoice as a table line of fixed-width cells, together with the line of
 * titles above such rows. Titles and widths come from one column list, and header() and the
 * constructor share the layout and cell helpers, so a title stands over its values. The
 * constructor reads the row and the state once and its labels are not updated afterwards, so a
 * changed invoice needs a new row. A left click on the number or the seller goes back to the state
 * by KSeF number.
 */
#include "purchases/ui/PurchaseTableRow.h"

#include "base/StartDetached.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseRowText.h"
#include "purchases/PurchasesState.h"
#include "purchases/ui/ElidedLines.h"
#include "purchases/ui/PurchaseDeadlineBadge.h"
#include "purchases/ui/PurchasePaymentCell.h"
#include "purchases/ui/PurchaseRowControls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <array>

namespace tinctoria {

namespace {

constexpr int columnGap = 20;
constexpr int sidePadding = 12;
constexpr int shortestRow = 72;
constexpr int tallestRow = 138;

struct Column {
    const char* title;
    int width;
    bool numeric;
};

constexpr int selectWidth = 24;

// The check box, "Numer faktury", "Dostawca", "Wystawiono", "Termin płatności", "Brutto", "Płatność",
// "Weryfikacja", "Źródło / XML".
const std::array<Column, 9>& columns()
{
    static const std::array<Column, 9> all{{{"", selectWidth, false},
                                            {"Numer faktury", 150, false},
                                            {"Dostawca", 180, false},
                                            {"Wystawiono", 96, false},
                                            {"Termin płatności", 140, false},
                                            {"Brutto", 130, true},
                                            {"Płatność", PurchasePaymentCell::cellWidth, false},
                                            {"Weryfikacja", 150, false},
                                            {"Źródło / XML", 96, false}}};
    return all;
}

// Shared by the header and the rows: with other margins or spacing in one of them, the titles
// would no longer stand over the cells.
QHBoxLayout* rowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(sidePadding, 8, sidePadding, 8);
    layout->setSpacing(columnGap);
    return layout;
}

// column is an index into columns(), and at() throws for one past the end. Long text wraps within
// the fixed width, so it makes the row taller and not wider.
QLabel* cell(const QString& text, int column, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(columns().at(std::size_t(column)).width);
    label->setWordWrap(true);
    label->setAlignment((columns().at(std::size_t(column)).numeric ? Qt::AlignRight : Qt::AlignLeft)
                        | Qt::AlignVCenter);
    return label;
}

} // namespace

// Nine columns have eight gaps: 24 px of side padding, 160 px of gaps and 966 px of the other
// columns make 1150 px, to which the width of the payment cell is added.
int PurchaseTableRow::rowWidth()
{
    int width = 2 * sidePadding + columnGap * int(columns().size() - 1);
    for (const Column& column : columns())
        width += column.width;
    return width;
}

QWidget* PurchaseTableRow::header(QWidget* parent)
{
    auto* header = new QFrame(parent);
    header->setObjectName(QStringLiteral("purchase-table-header"));
    header->setFixedWidth(rowWidth());
    QHBoxLayout* layout = rowLayout(header);
    // The first title is empty but still gets its cell, as it keeps the place of the check box.
    for (int i = 0; i < int(columns().size()); ++i) {
        QLabel* title = cell(QString::fromUtf8(columns().at(std::size_t(i)).title), i, header);
        title->setProperty("textRole", QStringLiteral("secondary"));
        QFont bold = title->font();
        bold.setWeight(QFont::DemiBold);
        title->setFont(bold);
        layout->addWidget(title);
    }
    return header;
}

PurchaseTableRow::PurchaseTableRow(PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
    , m_number(row.ksefNumber())
{
    const QString number = row.ksefNumber();
    setObjectName(QStringLiteral("purchase-row-") + number);
    setProperty("card", true);
    setFixedWidth(rowWidth());
    setMinimumHeight(shortestRow);
    setMaximumHeight(tallestRow);
    QHBoxLayout* layout = rowLayout(this);
    QCheckBox* select = purchaseSelectBox(state, number, this);
    select->setFixedWidth(selectWidth);
    layout->addWidget(select);
    // Cell indexes follow columns(): the check box is 0, so the number is 1. A column inserted
    // there shifts the indexes used from here on.
    QLabel* invoiceNumber = cell(row.invoiceNumber(), 1, this);
    invoiceNumber->setObjectName(QStringLiteral("purchase-number-") + number);
    invoiceNumber->setCursor(Qt::PointingHandCursor);
    m_numberCell = invoiceNumber;
    layout->addWidget(invoiceNumber);
    // Made empty first, because shortening the name to two lines needs the label's own font. The
    // tool tip keeps the full name.
    QLabel* seller = cell(QString(), 2, this);
    seller->setCursor(Qt::PointingHandCursor);
    m_sellerCell = seller;
    seller->setObjectName(QStringLiteral("purchase-seller-") + number);
    seller->setText(elideToLines(row.seller(), seller->font(), columns().at(2).width, 2));
    seller->setToolTip(row.seller());
    layout->addWidget(seller);
    layout->addWidget(cell(row.issueDate(), 3, this));
    const std::shared_ptr<const PurchasePaymentBalance> balance = state.paymentBalanceOf(row);
    // The box holds the column at 140 px while the badge inside keeps its own width at the left.
    auto* dueBox = new QWidget(this);
    dueBox->setFixedWidth(columns().at(4).width);
    auto* dueLayout = new QHBoxLayout(dueBox);
    dueLayout->setContentsMargins(0, 0, 0, 0);
    auto* badge =
        new PurchaseDeadlineBadge(state.deadlineOf(row), balance ? balance->basis().dueDate() : std::nullopt, dueBox);
    badge->setObjectName(QStringLiteral("purchase-due-") + number);
    dueLayout->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(dueBox);
    QLabel* gross = cell(purchaseGrossText(row), 5, this);
    gross->setObjectName(QStringLiteral("purchase-gross-") + number);
    layout->addWidget(gross);
    layout->addWidget(purchasePaymentCellOf(state, row, this));
    QLabel* status = cell(purchaseStatusLabel(state.invoiceStore().markOf(number).status), 7, this);
    status->setObjectName(QStringLiteral("purchase-status-") + number);
    layout->addWidget(status);
    auto* sourceBox = new QWidget(this);
    sourceBox->setFixedWidth(columns().at(8).width);
    auto* sourceLayout = new QHBoxLayout(sourceBox);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->addWidget(purchaseSourceButton(state, row, true, sourceBox), 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(sourceBox);
}

void PurchaseTableRow::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // What counts is where the button is released: no child there, or a child other than the two
    // cells, opens nothing.
    QWidget* hit = childAt(event->position().toPoint());
    if (!hit || (hit != m_numberCell && hit != m_sellerCell))
        return;
    // The number is copied into the callback and the invoice is looked up again there, so the
    // callback needs neither this row nor the metadata it was built from. A number no longer in
    // the store opens nothing.
    afterRowEvent(m_state, [number = m_number](PurchasesState& state) {
        if (const PurchaseInvoiceMeta* row = state.invoiceStore().rows().find(number))
            startDetached(state.openDocument(*row), &state);
    });
}

} // namespace tinctoria
