#pragma once

#include "register/InvoiceAmounts.h"

#include <QColor>
#include <QDate>
#include <QString>

namespace tinctoria {

// "Szkic", "Rozliczona", "Do zwrotu", "Po terminie", "Do zapłaty" or "Częściowo opłacona". A document is past its
// due date once that calendar day is before today.
QString paymentStateLabel(const Invoice& document, const InvoiceAmounts& amounts, QDate today);
QString paymentStateLabel(const Invoice& document, QDate today);

// The payment kind, also the key of its module icon: "draft", "error" (overdue), "refund", "paid", "invoice" (due)
// or "partial".
QString paymentBadgeKind(const Invoice& document, const InvoiceAmounts& amounts, QDate today);
QColor paymentBadgeColor(const QString& kind);

// The label of the payment chip: "Przekształcona" for a converted proforma, else the payment label.
QString paymentChipLabel(const Invoice& document, const InvoiceAmounts& amounts, QDate today);

} // namespace tinctoria
