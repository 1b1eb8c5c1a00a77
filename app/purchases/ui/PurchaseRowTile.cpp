/*
 * Builds the card of one received invoice and opens its document on a click. All values are read
 * from the state once, in the constructor, and no signal is connected here to refresh them, so a
 * changed state needs a new tile. Clicks on the card and on its controls both reach the state
 * through the queued call of the row controls.
 */
#include "purchases/ui/PurchaseRowTile.h"

#include "base/StartDetached.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseRowText.h"
#include "purchases/PurchasesState.h"
#include "purchases/ui/PurchaseDeadlineBadge.h"
#include "purchases/ui/PurchasePaymentCell.h"
#include "purchases/ui/PurchaseRowControls.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

// Lays out three parts from left to right: the check box, the stretching column of texts, and the
// conflict button or chevron. `state` is kept as a reference and must outlive the tile.
PurchaseRowTile::PurchaseRowTile(PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
    , m_number(row.ksefNumber())
{
    const QString number = row.ksefNumber();
    setObjectName(QStringLiteral("purchase-row-") + number);
    setProperty("card", true);
    const PurchaseInvoiceMark mark = state.invoiceStore().markOf(number);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->setSpacing(10);
    layout->addWidget(purchaseSelectBox(state, number, this), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    auto* title = new QLabel(row.seller().isEmpty() ? QStringLiteral("Dostawca") : row.seller(), this);
    title->setObjectName(QStringLiteral("purchase-seller-") + number);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    // Bold marks an invoice not yet read, in step with "Nowa" in the details below.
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
    column->addWidget(purchasePaymentCellOf(state, row, this));
    layout->addLayout(column, 1);
    // With `opensDocument` false the button exists only for a conflict. Otherwise a plain chevron
    // takes its place, as the tile itself opens the document.
    if (QToolButton* conflict = purchaseSourceButton(state, row, false, this)) {
        layout->addWidget(conflict, 0, Qt::AlignVCenter);
    } else {
        auto* chevron = new QLabel(this);
        chevron->setPixmap(iconPixmap(QStringLiteral("chevron-right"), colors::secondaryText, 20, devicePixelRatioF()));
        layout->addWidget(chevron, 0, Qt::AlignVCenter);
    }
}

void PurchaseRowTile::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Counts as a click only if the left button is let go inside the tile: on a tile 400 wide, a
    // release at x = 410 does nothing, so dragging off cancels.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Only the number is carried over, copied out of the tile, which may be deleted before the
    // action runs. The row is looked up afresh then, and if it has left the list nothing opens.
    afterRowEvent(m_state, [number = m_number](PurchasesState& state) {
        if (const PurchaseInvoiceMeta* row = state.invoiceStore().rows().find(number))
            startDetached(state.openDocument(*row), &state);
    });
}

} // namespace tinctoria
