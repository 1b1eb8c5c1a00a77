#pragma once

#include "base/Instant.h"
#include "records/Order.h"
#include "records/Powder.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// The paints an own-production job may be coated with: top coats only, neither primers nor clear coats, in stock
// order.
QList<Powder> ownProductionPaints(const QList<Powder>& powders);
// "<RAL> • <name> • <kg with two decimals> kg"
QString ownProductionPaintLabel(const Powder& paint);

// The short own-production form as typed, from the dialog's opening to its closing.
struct OwnProductionForm {
    QString product;
    QString pieces = QStringLiteral("1");
    QString area;
    QString weight;
    bool showValidation = false; // set by the first save attempt
    QString notes;
    QList<Powder> paints;
    std::optional<QString> selectedPaint;
    Instant dueAt;

    // The first offered paint is chosen; the deadline is a week from now, at the time of opening.
    static OwnProductionForm open(const QList<Powder>& powders, const Instant& now);
    // A day picked in the calendar is that day at local midnight.
    void setDueDay(QDate day);
    std::optional<Powder> paint() const;
};

inline const QString ownProductionIncompleteText =
    QStringLiteral("Uzupełnij produkt, liczbę sztuk, powierzchnię i farbę.");

// What an order needs from the form, read and checked.
struct OwnProductionInput {
    QString product; // trimmed
    qint64 pieces = 0;
    double areaM2 = 0.0;
    Powder paint;
    std::optional<double> weightKg;
    QString notes; // trimmed
    Instant dueAt;
};

// None when the product, pieces, area or paint are missing or wrong (the dialog then shows
// ownProductionIncompleteText). The weight counts only while its field is shown, and must have passed its own check.
std::optional<OwnProductionInput> readOwnProductionForm(const OwnProductionForm& form, bool weightShown);

// The internal order of one element: no customer, no prices, no payment; `reservedPowderKg` is the planned use of
// the chosen paint.
Order buildOwnProductionOrder(const OwnProductionInput& input, const QString& orderId, const QString& number,
                              const QString& itemId, const Instant& receivedAt, const QString& acceptedByName,
                              double reservedPowderKg);

} // namespace tinctoria
