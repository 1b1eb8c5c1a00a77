// The measurements dialog and the measurement form over a store that works offline.

#include "support/OrdersFixture.h"
#include "support/WidgetDriving.h"

#include "base/Ids.h"
#include "store/AppStore.h"
#include "support/LocalZone.h"
#include "tracking/ui/CoatingMeasurementsDialog.h"
#include "tracking/ui/CoatingThicknessForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Opens the real dialog and form over the fixture's store and reads them through the object names
// of their widgets. Those names are therefore part of what the tests rely on, with a trailing
// index for repeated rows.
class TestCoatingMeasurementScreens : public OrdersFixture {
protected:
    // One point on one part, so the average shown equals the value passed in. The id is new on
    // each call, which keeps several readings on one order distinct.
    static CoatingMeasurement reading(double microns)
    {
        CoatingMeasurement measurement;
        measurement.id = generateUuid();
        measurement.inspector = QStringLiteral("Ola");
        measurement.measuredAt = *Instant::fromLocalFields(2026, 3, 2, 9, 5);
        measurement.points = {{QStringLiteral("Rama"), microns}};
        return measurement;
    }
    // Two calls give the same order id but different measurement ids, so compare such orders by
    // count, not by content.
    static Order measuredGate(int count)
    {
        Order order = gateOrder();
        for (int i = 0; i < count; ++i)
            order.coatingMeasurements.append(reading(80));
        return order;
    }
    // open() returns without waiting for the dialog to close, and the events are processed so that
    // the widgets are ready to be read. The caller owns the dialog and keeps it alive while using
    // its children.
    std::unique_ptr<CoatingMeasurementsDialog> openMeasurements(const Order& order)
    {
        auto dialog = std::make_unique<CoatingMeasurementsDialog>(*m_store, order);
        dialog->open();
        processPendingEvents();
        return dialog;
    }
    static QString text(QWidget* root, const char* name)
    {
        auto* label = control<QLabel>(root, name);
        // A label that is not found reads as an empty string, so the caller's comparison fails
        // instead of a null pointer being followed.
        return label ? label->text() : QString();
    }
    static void fill(CoatingThicknessForm& form, const char* name, const QString& value)
    {
        typeInto(control<QLineEdit>(&form, name), value);
    }

    LocalZone m_zone;
};

// Goes through three states of the dialog: no measurements, one out of range, and the full
// hundred. Each state with new data gets a new store.
TEST_F(TestCoatingMeasurementScreens, TheDialogListsTheMeasurementsAndOffersAddingUpToAHundred)
{
    loadWithOrders({gateOrder()});
    auto empty = openMeasurements(gateOrder());
    EXPECT_EQ(text(empty.get(), "measurements-heading"), QStringLiteral("ZL/2026/0001 • Brama"));
    EXPECT_EQ(text(empty.get(), "measurements-empty"), QStringLiteral("Brak zapisanych pomiarów."));
    EXPECT_TRUE(control<QPushButton>(empty.get(), "measurements-add")->isEnabled());

    // 85 against a maximum of 80 and no minimum: the subtitle reports it as out of range, and the
    // details show the open lower end in words.
    CoatingMeasurement ranged = reading(85);
    ranged.maximum = 80;
    Order order = gateOrder();
    order.coatingMeasurements = {ranged};
    m_store = makeStore();
    loadWithOrders({order});
    auto one = openMeasurements(order);
    EXPECT_EQ(text(one.get(), "measurement-title-0"), QStringLiteral("02.03.2026 09:05 • Średnia 85,00 µm"));
    EXPECT_EQ(text(one.get(), "measurement-subtitle-0"), QStringLiteral("1 pkt • Ola • Poza podanym zakresem"));
    auto* details = control<QLabel>(one.get(), "measurement-details-0");
    // The details exist from the start but are folded away, and the toggle reveals the same label.
    EXPECT_TRUE(details->isHidden());
    control<QToolButton>(one.get(), "measurement-toggle-0")->click();
    EXPECT_FALSE(details->isHidden());
    EXPECT_TRUE(details->text().contains(QStringLiteral("Wymagany zakres: bez minimum – 80,00 µm")));

    m_store = makeStore();
    loadWithOrders({measuredGate(100)});
    auto full = openMeasurements(measuredGate(100));
    auto* add = control<QPushButton>(full.get(), "measurements-add");
    // At the limit the button stays in view but cannot be pressed. It is hidden only when the
    // member may not add at all, as the next test shows.
    EXPECT_FALSE(add->isHidden());
    EXPECT_FALSE(add->isEnabled());
}

// The right to edit orders is needed in each case, and own production needs its separate right on
// top. The second row shows that the internal right alone does not help.
TEST_F(TestCoatingMeasurementScreens, OnlyMembersWhoMayWriteMeasurementsAreOfferedANewOne)
{
    Order internal = gateOrder();
    internal.isInternal = true;
    internal.customerId.clear();
    struct Row {
        const char* name;
        Order order;
        bool editOrders;
        bool internalRight;
        bool offered;
    };
    const Row rows[] = {
        {"a worker who edits orders", gateOrder(), true, false, true},
        {"a worker who does not edit orders", gateOrder(), false, true, false},
        {"own production without its right", internal, true, false, false},
        {"own production with its right", internal, true, true, true},
    };
    for (const Row& row : rows) {
        Json data = baseData();
        // Under the worker role the two flags below decide whether the button is offered.
        data["memberRole"] = "worker";
        data["canEditOrders"] = row.editOrders;
        data["canManageInternalProduction"] = row.internalRight;
        m_store = makeStore();
        loadWithOrders({row.order}, data);
        auto dialog = openMeasurements(row.order);
        // The button is looked up even when it is not offered, so refusing means hiding it, not
        // leaving it out.
        EXPECT_EQ(!control<QPushButton>(dialog.get(), "measurements-add")->isHidden(), row.offered) << row.name;
    }
    // An order the store no longer holds is shown as it was passed, read only.
    m_store = makeStore();
    loadWithOrders({});
    auto gone = openMeasurements(gateOrder());
    EXPECT_EQ(text(gone.get(), "measurements-heading"), QStringLiteral("ZL/2026/0001 • Brama"));
    EXPECT_TRUE(control<QPushButton>(gone.get(), "measurements-add")->isHidden());
}

TEST_F(TestCoatingMeasurementScreens, PointRowsGrowToFiftyAndTheLastOneCannotBeRemoved)
{
    loadWithOrders({gateOrder()});
    CoatingThicknessForm form(*m_store, gateOrder());
    form.open();
    EXPECT_EQ(control<QLineEdit>(&form, "measurement-place-0")->text(), QStringLiteral("Punkt 1"));
    // With a single row left there is nothing to remove, as a measurement keeps at least one
    // point.
    EXPECT_FALSE(control<QToolButton>(&form, "measurement-remove-0")->isEnabled());
    press(&form, "measurement-add-point");
    press(&form, "measurement-add-point");
    EXPECT_EQ(control<QLineEdit>(&form, "measurement-place-2")->text(), QStringLiteral("Punkt 3"));
    // Takes out "Punkt 2". The rows behind it move up, so index 1 now refers to "Punkt 3" while
    // its text stays as it was.
    press(&form, "measurement-remove-1");
    press(&form, "measurement-add-point");
    // Named after the rows it makes: a second "Punkt 3".
    EXPECT_EQ(form.pointCount(), 3);
    EXPECT_EQ(control<QLineEdit>(&form, "measurement-place-1")->text(), QStringLiteral("Punkt 3"));
    EXPECT_EQ(control<QLineEdit>(&form, "measurement-place-2")->text(), QStringLiteral("Punkt 3"));
    while (form.pointCount() < 50)
        form.addPoint();
    EXPECT_FALSE(control<QPushButton>(&form, "measurement-add-point")->isEnabled());
    // Calls the method directly, past the disabled button, to show that the limit of 50 is also
    // kept inside addPoint.
    form.addPoint();
    EXPECT_EQ(form.pointCount(), 50);
}

// Follows one form from a bad reading to a stored measurement: field errors first, then the check
// across two fields, then the queued operation and the refreshed dialog behind it.
TEST_F(TestCoatingMeasurementScreens, FieldErrorsShowOnSaveAndAMinimumAboveTheMaximumSendsNothing)
{
    Json data = baseData();
    data["memberDisplayName"] = "Ola Nowak";
    loadWithOrders({gateOrder()}, data);
    auto dialog = openMeasurements(gateOrder());
    press(dialog.get(), "measurements-add");
    // The form is a window of its own, so it is waited for and not looked up among the dialog's
    // children.
    CoatingThicknessForm* form = waitForWindow<CoatingThicknessForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(control<QLineEdit>(form, "measurement-inspector")->text(), QStringLiteral("Ola Nowak"));
    auto* readingError = control<QLabel>(form, "measurement-reading-0-error");
    EXPECT_TRUE(readingError->isHidden());

    // A unit after the number makes the reading invalid. The same goes unreported until the first
    // save, so nobody is corrected while still typing.
    fill(*form, "measurement-reading-0", QStringLiteral("12,5 µm"));
    EXPECT_TRUE(readingError->isHidden()) << "no error before the first save";
    press(form, "measurement-save");
    EXPECT_FALSE(readingError->isHidden());
    EXPECT_EQ(readingError->text(), QStringLiteral("Podaj 0–100 000 µm."));

    // Spaces around the number and a decimal point are accepted. After a failed save the error
    // follows the typing and goes away without another save.
    fill(*form, "measurement-reading-0", QStringLiteral(" 12.5 "));
    EXPECT_TRUE(readingError->isHidden());
    // Each bound is valid alone, so this is reported in the form's general error label, and the
    // empty queue shows that the save stopped there.
    fill(*form, "measurement-minimum", QStringLiteral("90"));
    fill(*form, "measurement-maximum", QStringLiteral("80"));
    press(form, "measurement-save");
    EXPECT_EQ(text(form, "measurement-error"), QStringLiteral("Minimum nie może być większe od maksimum."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    // With the minimum gone only the maximum of 80 remains, and 12.5 lies within it.
    fill(*form, "measurement-minimum", QString());
    // Read before saving, because the form may be gone afterwards.
    const QString id = form->measurementId();
    // Turns null if the form is deleted, so the wait below ends whether the form was hidden or
    // destroyed.
    QPointer<CoatingThicknessForm> watched(form);
    press(form, "measurement-save");
    ASSERT_TRUE(waitUntil([&] { return !watched || !watched->isVisible(); }));
    // Exactly one operation is queued, and the earlier refused saves left nothing behind. The
    // store already shows the measurement while the operation is still pending.
    ASSERT_EQ(queuedTypes(), QStringList{QStringLiteral("append_order_coating_measurement")});
    // The queued measurement carries the id the form held before saving.
    EXPECT_EQ(lastPayload()["measurement"]["id"], id.toStdString());
    const QList<CoatingMeasurement> stored = m_store->orderById(gateOrder().id)->coatingMeasurements;
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().points, (QList<CoatingMeasurementPoint>{{QStringLiteral("Punkt 1"), 12.5}}));
    EXPECT_EQ(stored.first().maximum, 80.0);
    // The dialog behind it follows the store.
    ASSERT_TRUE(waitUntil([&] { return control<QLabel>(dialog.get(), "measurement-subtitle-0") != nullptr; }));
    EXPECT_EQ(text(dialog.get(), "measurement-subtitle-0"), QStringLiteral("1 pkt • Ola Nowak • W podanym zakresie"));
}

} // namespace
} // namespace tinctoria::test
