#include "purchases/ui/PurchasePaymentCell.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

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

PurchasePaymentCell::PurchasePaymentCell(const PurchasePaymentCellText& text, const QString& keySuffix, QWidget* parent)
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
}

} // namespace tinctoria
