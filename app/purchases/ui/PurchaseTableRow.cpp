#include "purchases/ui/PurchaseTableRow.h"

#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseRowText.h"
#include "purchases/PurchasesState.h"
#include "purchases/ui/ElidedLines.h"
#include "purchases/ui/PurchaseDeadlineBadge.h"
#include "purchases/ui/PurchasePaymentCell.h"

#include <QHBoxLayout>
#include <QLabel>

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

// "Numer faktury", "Dostawca", "Wystawiono", "Termin płatności", "Brutto", "Płatność", "Weryfikacja".
const std::array<Column, 7>& columns()
{
    static const std::array<Column, 7> all{{{"Numer faktury", 150, false},
                                            {"Dostawca", 180, false},
                                            {"Wystawiono", 96, false},
                                            {"Termin płatności", 140, false},
                                            {"Brutto", 130, true},
                                            {"Płatność", PurchasePaymentCell::cellWidth, false},
                                            {"Weryfikacja", 150, false}}};
    return all;
}

QHBoxLayout* rowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(sidePadding, 8, sidePadding, 8);
    layout->setSpacing(columnGap);
    return layout;
}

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

PurchaseTableRow::PurchaseTableRow(const PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent)
    : QFrame(parent)
{
    const QString number = row.ksefNumber();
    setObjectName(QStringLiteral("purchase-row-") + number);
    setProperty("card", true);
    setFixedWidth(rowWidth());
    setMinimumHeight(shortestRow);
    setMaximumHeight(tallestRow);
    QHBoxLayout* layout = rowLayout(this);
    layout->addWidget(cell(row.invoiceNumber(), 0, this));
    QLabel* seller = cell(QString(), 1, this);
    seller->setObjectName(QStringLiteral("purchase-seller-") + number);
    seller->setText(elideToLines(row.seller(), seller->font(), columns().at(1).width, 2));
    seller->setToolTip(row.seller());
    layout->addWidget(seller);
    layout->addWidget(cell(row.issueDate(), 2, this));
    const std::shared_ptr<const PurchasePaymentBalance> balance = state.paymentBalanceOf(row);
    auto* dueBox = new QWidget(this);
    dueBox->setFixedWidth(columns().at(3).width);
    auto* dueLayout = new QHBoxLayout(dueBox);
    dueLayout->setContentsMargins(0, 0, 0, 0);
    auto* badge =
        new PurchaseDeadlineBadge(state.deadlineOf(row), balance ? balance->basis().dueDate() : std::nullopt, dueBox);
    badge->setObjectName(QStringLiteral("purchase-due-") + number);
    dueLayout->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(dueBox);
    QLabel* gross = cell(purchaseGrossText(row), 4, this);
    gross->setObjectName(QStringLiteral("purchase-gross-") + number);
    layout->addWidget(gross);
    layout->addWidget(new PurchasePaymentCell(purchasePaymentText(state, row), number, this));
    QLabel* status = cell(purchaseStatusLabel(state.invoiceStore().markOf(number).status), 6, this);
    status->setObjectName(QStringLiteral("purchase-status-") + number);
    layout->addWidget(status);
}

} // namespace tinctoria
