#pragma once

#include "base/Instant.h"
#include "orders/AiOrderDraft.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "records/OrderFormPreferences.h"
#include "records/OrderItem.h"
#include "records/OrderTemplate.h"
#include "records/PickedPhoto.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct WorkshopData;

// The working state of the new-order editor, from its opening to its closing. Nothing in it reaches the store
// before the save has created the order.
struct NewOrderForm {
    OrderFormPreferences sections;
    QString orderId;
    bool fromTemplate = false;
    QString templateName;
    bool fromDraft = false;
    bool draftHasQuantity = false;
    bool draftHasArea = false;
    bool draftHasDueDate = false;
    bool draftHasColour = false;
    bool draftHasNotes = false;

    bool wheelRenovation = false;
    bool stripping = false;
    bool cncTurning = false;
    bool showErrors = false;
    bool saving = false;
    std::optional<QString> errorText;
    bool photosBusy = false;
    QList<PickedPhoto> photos;
    bool printLabelAfterSave = false;
    std::optional<Order> savedOrder;

    bool walkIn = false;
    QString customerId;
    QString walkInName;
    QString walkInPhone;
    Instant dueAt;

    bool surfacePreparation = false;
    QString surfacePreparationMode = QStringLiteral("m2");
    QString surfacePreparationPrice;
    QString surfacePreparationHours;
    bool sandblasting = false;
    QString sandblastingMode = QStringLiteral("m2");
    QString sandblastingPrice;
    QString sandblastingHours;
    bool primer = false;
    QString primerMode = QStringLiteral("m2");
    QString primerPrice;
    std::optional<QString> primerPowderId;
    bool clearcoat = false;
    QString clearcoatMode = QStringLiteral("m2");
    QString clearcoatPrice;
    std::optional<QString> clearcoatPowderId;
    bool topcoat = true;
    std::optional<QString> topcoatPowderId;
    QString paintingMode = QStringLiteral("m2");
    QString paintingPrice;
    bool addVat = true;

    QString itemName;
    QString quantity = QStringLiteral("1");
    QString area;
    QList<OrderItem> extraItems;
    QString weight;
    QString ralColor;
    QString notes;

    // Pieces of the first element (0 when its text is not a whole number) and of every further element.
    qint64 totalQuantity() const;
    // m² of the first element (0 when empty or not a number) and of every further element.
    double totalArea() const;
    // The further elements are priced per piece rather than by area.
    bool pricedPerPiece() const { return paintingMode != QLatin1String("m2"); }

    // Which parts of the editor show, from the section flags and what a draft brought.
    bool showsQuantity() const { return sections.quantity || draftHasQuantity; }
    bool showsArea() const { return !wheelRenovation && (sections.area || draftHasArea); }
    bool showsDeadline() const { return sections.deadline || draftHasDueDate; }
    bool showsNotes() const { return sections.notes || draftHasNotes; }
    bool showsTopcoat() const { return wheelRenovation || sections.topcoat || draftHasColour; }
    // At least one section is switched off, so "Pokaż pełny formularz" has something to show.
    bool hasHiddenSections() const { return sections != OrderFormPreferences{}; }

    // The field errors, shown once the first save was pressed (none before).
    std::optional<QString> customerError() const;
    std::optional<QString> itemNameError() const;
    std::optional<QString> quantityError() const;
    std::optional<QString> areaError() const;

    // The reactions of the customer part: the walk-in switch empties the painting price; a chosen register customer
    // brings its default rate per m² when prices are shown and painting is priced per m².
    void setWalkIn(bool on);
    void chooseCustomer(const QString& id, const QList<Customer>& customers);
    // Every section shown for this dialog only; the company's layout stays as it is.
    void showFullForm() { sections = OrderFormPreferences{}; }
};

// What the editor needs of the workshop when it opens.
struct NewOrderFormSource {
    QList<Customer> customers;
    QList<Powder> powders;
    OrderFormPreferences sections;
};

// What the editor opens from in this workshop: its customers, its paints and the sections the owner shows.
NewOrderFormSource newOrderFormSourceOf(const WorkshopData& data);

// The editor's state at opening: the defaults, then the assistant draft or the template. The template must have
// passed its validation already.
NewOrderForm openNewOrderForm(const NewOrderFormSource& source, const Instant& now, QString orderId,
                              const std::optional<AiOrderDraft>& draft, const std::optional<QString>& customerId,
                              const std::optional<OrderTemplate>& orderTemplate);

// The paints a layer can take, in the store's order.
QList<Powder> topcoatPaints(const QList<Powder>& powders);
QList<Powder> primerPaints(const QList<Powder>& powders);
QList<Powder> clearcoatPaints(const QList<Powder>& powders);

// The same local time of day, `days` calendar days later.
Instant addLocalDays(const Instant& moment, int days);

} // namespace tinctoria
