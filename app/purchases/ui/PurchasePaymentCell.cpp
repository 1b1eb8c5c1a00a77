/*
 * Builds a fixed-width column of labels from a prepared text record, with an optional button under
 * them. All the work happens in the constructor and nothing updates the labels afterwards, so
 * changed payment data needs a new cell.
 */
#include "purchases/ui/PurchasePaymentCell.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Wraps the text but caps its height at maxLines lines; the tooltip holds the full text for
// whatever is cut off. With a line spacing of 16 px and two lines the cap is 16 * 2 + 2 = 34 px.
QLabel* line(const QString& text, const QString& name, bool secondary, int maxLines, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (secondary)
        label->setProperty("textRole", QStringLiteral("secondary"));
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 2);
    label->setToolTip(text);
    return label;
}

} // namespace

PurchasePaymentCell::PurchasePaymentCell(const PurchasePaymentCellText& text, const QString& keySuffix, QWidget* parent,
                                         std::function<void()> markPaid, bool canMarkPaid)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("purchase-payment-") + keySuffix);
    setFixedWidth(cellWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* status = line(text.status, QStringLiteral("purchase-payment-status-") + keySuffix, false, 2, this);
    QFont bold = status->font();
    bold.setWeight(QFont::DemiBold);
    status->setFont(bold);
    column->addWidget(status);
    column->addWidget(line(text.onInvoice, QStringLiteral("purchase-payment-forms-") + keySuffix, true, 2, this));
    if (text.paidBy)
        column->addWidget(line(*text.paidBy, QStringLiteral("purchase-payment-methods-") + keySuffix, true, 1, this));
    if (text.pending) {
        column->addWidget(line(QStringLiteral("Oczekuje potwierdzenia"),
                               QStringLiteral("purchase-payment-pending-") + keySuffix, false, 1, this));
    }
    // The button needs both the offer in the text and a non-empty callback; without the callback a
    // click would have nothing to run.
    if (text.offerMarkPaid && markPaid) {
        auto* button = new QPushButton(QStringLiteral("Oznacz jako zapłaconą"), this);
        button->setObjectName(QStringLiteral("purchase-mark-paid-") + keySuffix);
        button->setProperty("variant", QStringLiteral("text"));
        button->setIcon(appIcon(QStringLiteral("check-white"), colors::primary));
        button->setIconSize(QSize(18, 18));
        // A waiting entry keeps the button visible but disabled, whatever canMarkPaid says.
        button->setEnabled(canMarkPaid && !text.pending);
        connect(button, &QPushButton::clicked, this, std::move(markPaid));
        column->addWidget(button, 0, Qt::AlignLeft);
    }
}

} // namespace tinctoria
