#pragma once
// What the order sheets collect before an order to a paint supplier is written: the ticked stock paints with their
// quantities, the extra palette colours and the notes, and the purchase orders and message lines built from them.

#include "base/Instant.h"
#include "records/Powder.h"
#include "records/PowderPurchaseOrder.h"
#include "stock/ExtraRalColor.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria {

// One order for one supplier: a purchase order ("draft") and a message line per position, in the same order.
struct SupplierOrder {
    QList<PowderPurchaseOrder> purchaseOrders;
    QStringList lines;
    QString notes; // trimmed
};

inline const QString supplierOrderQuantityError =
    QStringLiteral("Podaj poprawną ilość większą od zera dla każdej zaznaczonej farby.");
inline const QString defaultOrderQuantityText = QStringLiteral("25");

struct SupplierOrderSheetForm {
    QSet<QString> selectedPaintIds;
    // Per paint id; a paint without an entry reads "25". Kept when a paint is unticked.
    QHash<QString, QString> quantityTexts;
    QList<ExtraRalColor> extraColors;
    QString notes;

    QString quantityText(const QString& paintId) const;
    // At least one paint ticked or one colour added.
    bool canSubmit() const;
    // The sheet's error for a ticked paint whose quantity is not a number above zero; unticked paints are not read.
    std::optional<QString> quantityError() const;
    // The ticked paints in the order of `paints`, then the extra colours in the order added; all share `createdAt`.
    SupplierOrder build(const QList<Powder>& paints, const QString& supplierId, const Instant& createdAt,
                        const std::function<QString()>& newId) const;
};

// "Zamów u dostawcy" of one paint: an unreadable quantity counts as 0 (the dialog refuses it before).
SupplierOrder singlePaintOrder(const Powder& paint, const QString& supplierId, const QString& quantityText,
                               const QString& notes, const Instant& createdAt, const std::function<QString()>& newId);

} // namespace tinctoria
