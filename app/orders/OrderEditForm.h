#pragma once
// What the order edit dialog holds while it is open: its starting values taken from the order and the workshop,
// the rules of its controls, and the check and hand-over of a save. No widgets here.

#include "base/Instant.h"
#include "records/OrderEdits.h"
#include "records/OrderFormPreferences.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct Order;
struct Powder;
struct WorkshopData;

struct OrderEditForm {
    OrderFormPreferences layout;
    bool hasPrices = false;
    bool wheelOrder = false;
    bool walkIn = false;
    bool internal = false;

    bool stripping = false;
    bool cncTurning = false;
    QString customerId;
    QString walkInName;
    QString walkInPhone;
    bool walkInErrorsShown = false;
    // None while the order has no deadline and nobody picked one: saving then keeps the order without one.
    std::optional<Instant> dueAt;

    bool surfacePreparationOn = false;
    QString surfacePreparationMode = QStringLiteral("m2");
    QString surfacePreparationRateText;
    QString surfacePreparationHoursText;
    bool sandblastingOn = false;
    QString sandblastingMode = QStringLiteral("m2");
    QString sandblastingRateText;
    QString sandblastingHoursText;

    bool primerOn = false;
    QString primerMode = QStringLiteral("m2");
    std::optional<QString> primerPowderId;
    QString primerPriceText;
    bool colourPainting = true;
    std::optional<QString> topcoatPowderId;
    bool clearcoatOn = false;
    QString clearcoatMode = QStringLiteral("m2");
    std::optional<QString> clearcoatPowderId;
    QString clearcoatPriceText;

    QString paintingMode = QStringLiteral("m2");
    QString paintingPriceText;
    bool addVat = false;
    QString notesText;
    QString weightText;
    bool weightErrorShown = false;

    // Which rows the dialog shows.
    bool showsFullFormButton() const;
    bool showsDeadline(const Order& order) const;
    bool showsWeight(const Order& order) const;
    bool showsPrices() const { return layout.pricing || hasPrices; }
    bool showsSurfacePreparation(const Order& order) const;
    bool showsSandblasting(const Order& order) const;
    bool showsPrimer(const Order& order) const;
    bool showsTopcoat(const Order& order) const;
    bool showsClearcoat(const Order& order) const;
    bool showsNotes(const Order& order) const;

    // Control rules: another painting, primer or clear-coat mode empties its price; colour painting off forgets the
    // top coat.
    void setPaintingMode(const QString& mode);
    void setPrimerMode(const QString& mode);
    void setClearcoatMode(const QString& mode);
    void setColourPainting(bool on);
    void showFullForm();
};

// The dialog's starting values for the order in this workshop.
OrderEditForm orderEditFormFor(const Order& order, const WorkshopData& data);

// The days the deadline picker offers: from the day the order was received to 730 days from now, starting at the
// dialog's deadline (today without one) moved into that range.
struct DayRange {
    QDate first;
    QDate initial;
    QDate last;
};
DayRange dueDatePickerRange(const Order& order, const std::optional<Instant>& dueAt, const Instant& now);

// Where a save attempt stopped before reaching the store, or the values to hand to it.
struct OrderEditSubmission {
    enum class Stop { none, weight, walkIn, amounts };
    Stop stop = Stop::none;
    OrderEdits edits;
};
inline const QString amountsInvalidNotice =
    QStringLiteral("Kwoty i godziny pozostaw puste albo wpisz prawidłowe wartości nieujemne.");

// Runs the dialog's checks in order and builds the values for AppStore::saveOrderEdits; `layerKg` is the planned
// kilograms of one layer for the order. Turns on the weight and walk-in messages as a save press does.
OrderEditSubmission submitOrderEdit(OrderEditForm& form, const Order& order, double layerKg);

// Stock paints a layer picker offers.
QList<Powder> primerPowders(const QList<Powder>& powders);
QList<Powder> topcoatPowders(const QList<Powder>& powders);
QList<Powder> clearcoatPowders(const QList<Powder>& powders);

} // namespace tinctoria
