#include "purchases/ui/PurchaseRowTile.h"

#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseRowText.h"
#include "purchases/PurchasesState.h"
#include "purchases/ui/PurchaseDeadlineBadge.h"
#include "purchases/ui/PurchasePaymentCell.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

PurchaseRowTile::PurchaseRowTile(const PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent)
    : QFrame(parent)
{
    const QString number = row.ksefNumber();
    setObjectName(QStringLiteral("purchase-row-") + number);
    setProperty("card", true);
    const PurchaseInvoiceMark mark = state.invoiceStore().markOf(number);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->setSpacing(10);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    auto* title = new QLabel(row.seller().isEmpty() ? QStringLiteral("Dostawca") : row.seller(), this);
    title->setObjectName(QStringLiteral("purchase-seller-") + number);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setWeight(mark.read ? QFont::Normal : QFont::Bold);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* details =
        new QLabel(row.invoiceNumber() + u'\n' + row.issueDate() + QStringLiteral(" · ") + purchaseGrossText(row)
                       + u'\n' + (mark.read ? QStringLiteral("Otwarta") : QStringLiteral("Nowa"))
                       + QStringLiteral(" · ") + purchaseStatusLabel(mark.status) + u'\n' + number,
                   this);
    details->setObjectName(QStringLiteral("purchase-details-") + number);
    details->setProperty("textRole", QStringLiteral("secondary"));
    details->setWordWrap(true);
    column->addWidget(details);
    const std::shared_ptr<const PurchasePaymentBalance> balance = state.paymentBalanceOf(row);
    auto* badge =
        new PurchaseDeadlineBadge(state.deadlineOf(row), balance ? balance->basis().dueDate() : std::nullopt, this);
    badge->setObjectName(QStringLiteral("purchase-due-") + number);
    column->addSpacing(2);
    column->addWidget(badge);
    column->addSpacing(6);
    column->addWidget(new PurchasePaymentCell(purchasePaymentText(state, row), number, this));
    layout->addLayout(column, 1);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(iconPixmap(QStringLiteral("chevron-right"), colors::secondaryText, 20, devicePixelRatioF()));
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
}

} // namespace tinctoria
