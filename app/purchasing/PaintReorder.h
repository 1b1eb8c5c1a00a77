#pragma once
// Reordering the short paints of the paint demand: one line per short paint with its proposed quantity and
// supplier, the checks of the typed quantity, and the drafts and message of one supplier.

#include "base/Instant.h"
#include "records/PaintSupplier.h"
#include "records/PowderPurchaseOrder.h"
#include "stock/PaintDemandLine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria {

struct PaintReorderLine {
    PaintDemandLine line;
    // The id of this paint's draft, fixed for the page's life, so preparing the message again stores no second one.
    QString draftId;
    QString quantityText;
    std::optional<QString> supplierId;
};

// The lines with a shortage, in the given order, each proposing its shortage in kg ("1,250") and its paint's
// supplier.
QList<PaintReorderLine> buildReorderLines(const QList<PaintDemandLine>& lines, const std::function<QString()>& newId);

// The open positions ordered for the paint ("draft", "sent", "confirmed"), without the page's own draft.
QList<PowderPurchaseOrder> openPurchaseOrders(const QList<PowderPurchaseOrder>& orders, const QString& paintId,
                                              const QString& draftId);
double openQuantityKg(const QList<PowderPurchaseOrder>& orders, const QString& paintId, const QString& draftId);
// "Otwarte szkice / zamówienia: <kg> kg. Sprawdź je przed ponownym zamówieniem."
QString openOrdersWarning(double kg);

// The typed quantity: none when it is a number from 0,001 to 1 000 000 with at most three decimals.
std::optional<QString> reorderQuantityError(const QString& text);
// The typed quantity as a number ("," or "." as the decimal point), none when unreadable.
std::optional<double> reorderQuantityKg(const QString& text);

// The suppliers a line may choose: by name in plain character order.
QList<PaintSupplier> offeredSuppliers(const QList<PaintSupplier>& suppliers);

// "Z listy brakujących farb. Zlecenia: <numbers>".
QString reorderDraftNotes(const PaintDemandLine& line);
// The draft of a line for the chosen supplier; the quantity must have passed reorderQuantityError.
PowderPurchaseOrder reorderDraft(const PaintReorderLine& line, const QString& supplierId, const Instant& createdAt);

} // namespace tinctoria
