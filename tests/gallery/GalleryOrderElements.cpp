/*
 * Draws the dialogs that deal with one order's elements, its quality issues and its details, and
 * the area calculator. Most tests load a workshop around a single sample order and then build each
 * dialog from that order and the store; the calculator needs neither. The order and its paint are
 * joined by an id, so they have to change together. Fields are filled by looking them up under
 * their object names, and renaming one in a dialog breaks the lookup here.
 */
#include "GalleryFixture.h"

#include "orders/ui/AreaCalculator.h"
#include "orders/ui/card/CustomerContactActions.h"
#include "orders/ui/details/OrderDetailsDialog.h"
#include "orders/ui/details/OrderHistoryList.h"
#include "orders/ui/elements/OrderElementDialog.h"
#include "orders/ui/quality/QualityIssueDialog.h"
#include "records/Order.h"
#include "records/Powder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tinctoria::test {
namespace {

class GalleryOrderElements : public GalleryFixture {
protected:
    // Builds an element with only the fields the pictures use; the rest keep the defaults of
    // OrderItem.
    static OrderItem element(const QString& id, const QString& name, qint64 quantity, double area, const QString& ral)
    {
        OrderItem item;
        item.id = id;
        item.name = name;
        item.quantity = quantity;
        item.areaM2 = area;
        item.ralColor = ral;
        return item;
    }

    // One walk-in order with three elements, built anew on each call. Tests load it with loadOrder
    // and pass the same value to the dialogs, so the store and the dialog agree on what the order
    // holds.
    Order sampleOrder() const
    {
        Order order;
        order.id = QStringLiteral("6f1c2a34-8d9e-4b7a-9c10-2e3f4a5b6c7d");
        order.number = QStringLiteral("ZL/2026/0142");
        order.walkInName = QStringLiteral("Zbigniew Wójcik");
        order.walkInPhone = QStringLiteral("600 700 800");
        // These microseconds are midnight UTC on 1 January 2026. The fixed moment keeps the date
        // from changing between runs, and the history in the details test begins later on that
        // same day.
        order.receivedAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
        order.acceptedByName = QStringLiteral("Anna Wiśniewska");
        order.notes = QStringLiteral("Brama przesuwna z furtką; odbiór własnym transportem w piątek po 15:00.");
        order.paintingPricePerM2 = 45.0;
        order.requiresSandblasting = true;
        order.sandblastingPricePerM2 = 25.0;
        order.requiresPrimer = true;
        order.primerPricePerM2 = 12.0;
        // The totals are written by hand and match the elements below: 8.4 + 1.9 + 0.0 = 10.3
        // square metres and 1 + 1 + 6 = 8 pieces. Adjust them when an element changes.
        order.areaM2 = 10.3;
        order.quantity = 8;
        order.reservedPowderId = QStringLiteral("p-7016");
        // The elements are handed over as a set of changes, and the order to use is the one
        // copyWith returns, not the local it is called on.
        Order::Changes changes;
        changes.items = QList<OrderItem>{
            element(QStringLiteral("a1"), QStringLiteral("Brama przesuwna"), 1, 8.4, QStringLiteral("RAL 7016")),
            element(QStringLiteral("a2"), QStringLiteral("Furtka"), 1, 1.9, QStringLiteral("RAL 7016")),
            element(QStringLiteral("a3"), QStringLiteral("Słupki ogrodzeniowe"), 6, 0.0, QStringLiteral("RAL 9005"))};
        return order.copyWith(changes);
    }

    void loadOrder(const Order& order)
    {
        Json extra = Json::object();
        extra["canViewPrices"] = true;
        extra["canEditOrders"] = true;
        extra["orders"] = Json::array({order.toJson()});
        // The top coat is short of what the order needs, so the planned paint usage has something to say.
        Powder anthracite;
        // The id must equal the sample order's reservedPowderId, or the order points at a paint
        // the workshop doesn't have. No paint is loaded for the posts' RAL 9005.
        anthracite.id = QStringLiteral("p-7016");
        anthracite.ralColor = QStringLiteral("RAL 7016");
        anthracite.name = QStringLiteral("Antracyt struktura");
        // At 0.25 kg per square metre the order's 10.3 square metres come to 2.575 kg, more than
        // the 1.5 kg in stock. The stock is also under its minimum of 2.0 kg. Raising it past
        // 2.575 would take the shortage out of the picture.
        anthracite.quantityKg = 1.5;
        anthracite.minimumKg = 2.0;
        extra["powders"] = Json::array({anthracite.toJson()});
        extra["powderKgPerM2"] = 0.25;
        loadWorkshop(extra);
    }
};

TEST_F(GalleryOrderElements, ElementDialog)
{
    const Order order = sampleOrder();
    loadOrder(order);
    // No element is passed for a new one, and the empty braces leave the colour picker unset.
    render(QStringLiteral("order-element-new"),
           [this, order] { return new OrderElementDialog(*m_store, order, std::nullopt, {}, nullptr); });
    render(QStringLiteral("order-element-edit"), [this, order] {
        // A picker that finishes at once without a colour. It gives the dialog something to call
        // without opening another window, unlike the empty picker in the other two pictures.
        const RalPicker picker = [](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        return new OrderElementDialog(*m_store, order, order.items[1], picker, nullptr);
    });
    // A copy with only the wheel flag changed: its first element is still the sliding gate, so
    // what differs from an ordinary order comes from the flag.
    Order wheels = order;
    wheels.isWheelRenovation = true;
    render(QStringLiteral("order-element-wheels"),
           [this, wheels] { return new OrderElementDialog(*m_store, wheels, wheels.items[0], {}, nullptr); });
}

TEST_F(GalleryOrderElements, AreaCalculator)
{
    render(QStringLiteral("area-calculator"), [] {
        auto* calculator = new AreaCalculator(nullptr);
        calculator->findChild<QLineEdit*>(QStringLiteral("area-length"))->setText(QStringLiteral("2000"));
        calculator->findChild<QLineEdit*>(QStringLiteral("area-width"))->setText(QStringLiteral("1250"));
        // The thickness is typed with a decimal comma, as the other decimal entries of these
        // dialogs are.
        calculator->findChild<QLineEdit*>(QStringLiteral("area-thickness"))->setText(QStringLiteral("2,5"));
        calculator->findChild<QLineEdit*>(QStringLiteral("area-pieces"))->setText(QStringLiteral("4"));
        return calculator;
    });
    render(QStringLiteral("area-calculator-fence"), [] {
        auto* calculator = new AreaCalculator(nullptr);
        auto* kind = calculator->findChild<QComboBox*>(QStringLiteral("area-kind"));
        // The kind is found by its stored data, so neither its place in the list nor its visible
        // text matters. If no entry held "fence", findData would give -1 and the box would be left
        // with no choice. It is chosen before the measurements are typed.
        kind->setCurrentIndex(kind->findData(QStringLiteral("fence")));
        calculator->findChild<QLineEdit*>(QStringLiteral("area-length"))->setText(QStringLiteral("2500"));
        calculator->findChild<QLineEdit*>(QStringLiteral("area-width"))->setText(QStringLiteral("20"));
        calculator->findChild<QLineEdit*>(QStringLiteral("area-height"))->setText(QStringLiteral("1500"));
        calculator->findChild<QLineEdit*>(QStringLiteral("area-depth"))->setText(QStringLiteral("20"));
        return calculator;
    });
}

TEST_F(GalleryOrderElements, QualityIssueDialog)
{
    const Order order = sampleOrder();
    loadOrder(order);
    render(QStringLiteral("quality-issue"), [this, order] {
        auto* dialog = new QualityIssueDialog(*m_store, order, nullptr);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("quality-description"))
            ->setPlainText(QStringLiteral("Zacieki na dolnej krawędzi bramy, do ponownego malowania."));
        dialog->findChild<QLineEdit*>(QStringLiteral("quality-extra-powder"))->setText(QStringLiteral("0,75"));
        dialog->findChild<QLineEdit*>(QStringLiteral("quality-extra-cost"))->setText(QStringLiteral("120"));
        auto* error = dialog->findChild<QLabel*>(QStringLiteral("quality-error"));
        // The message is put straight into the label and not produced by a save, so this picture
        // shows how an error looks, not when it appears. Setting the text wouldn't reveal a hidden
        // label, hence the call to show().
        error->setText(QStringLiteral("Wybierz lakiernię."));
        error->show();
        return dialog;
    });
}

TEST_F(GalleryOrderElements, OrderDetails)
{
    const Order order = sampleOrder();
    loadOrder(order);
    render(QStringLiteral("order-details"), [this, order] {
        // The details dialog gets its outside actions as functions. The label and the invoice do
        // nothing here, while the contact actions are built as a real widget because they are part
        // of what is drawn.
        OrderDetailsParts parts;
        parts.openQrLabel = [](QWidget*, const Order&) {};
        parts.startInvoice = [](QWidget*, const Order&) {};
        parts.contactActions = [](QWidget* parent, AppStore& store, const Order& shown) -> QWidget* {
            // The link function only reports success, so no link is opened from here. The sample
            // order has a walk-in's name and no customer id, and the customer is whatever the
            // store finds for such an order.
            return new CustomerContactActions(
                shown, store.customerForOrder(shown), [](const QUrl&) { return true; }, [] {}, parent);
        };
        auto* dialog = new OrderDetailsDialog(*m_store, order, parts, nullptr);
        // Shortens the making of history entries. A null actor leaves actorName untouched, as for
        // the payment, which has nobody's name. The texts are read as UTF-8 because they contain
        // Polish letters.
        const auto event = [](const char* type, const char* actor, const char* summary, const char* at) {
            OrderActivity activity;
            activity.eventType = QString::fromUtf8(type);
            if (actor)
                activity.actorName = QString::fromUtf8(actor);
            activity.summary = QString::fromUtf8(summary);
            activity.createdAt = QString::fromUtf8(at);
            return activity;
        };
        // The entries are handed straight to the list, newest first: 5, 3 and 1 January. Their
        // fixed times keep the picture steady.
        dialog->history()->showEvents(
            {event("payment_changed", nullptr, "Zapłacono", "2026-01-05T09:12:00Z"),
             event("status_changed", "Piotr Lis", "Pomalowane", "2026-01-03T14:40:00Z"),
             event("accepted", "Anna Wiśniewska", "Przyjęto zlecenie ZL/2026/0142", "2026-01-01T08:00:00Z")});
        return dialog;
    });
}

} // namespace
} // namespace tinctoria::test
