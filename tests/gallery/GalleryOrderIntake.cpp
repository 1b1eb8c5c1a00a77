/*
 * Draws the new order dialog empty, filled and after a failed save, then the dialog for a single
 * item and the badges of an order card. The tests first load a workshop of sample customers and
 * two paints; a form is then opened from the store's data, changed field by field and moved into
 * the dialog. Error states come from pressing the dialogs' own save buttons, so the messages are
 * the ones their checks produce.
 */
#include "GalleryFixture.h"

#include "support/CustomersFixture.h"
#include "support/OrdersFixture.h"

#include "base/Clock.h"
#include "orders/NewOrderForm.h"
#include "orders/ui/NewOrderDialog.h"
#include "orders/ui/OrderCardBadges.h"
#include "orders/ui/OrderItemDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

class GalleryOrderIntake : public GalleryFixture {
protected:
    // Adds paints and the right to see prices to the sample customers. It must run before
    // openForm, which reads the store.
    void loadIntake()
    {
        Json extra = sampleCustomersData();
        Json powders = Json::array();
        powders.push_back(
            card(topcoatCard, QStringLiteral("RAL 9005"), 10.0, 40.0, false, PaintCategory::powder).toJson());
        powders.push_back(
            card(primerCard, QStringLiteral("RAL 7035"), 5.0, 30.0, true, PaintCategory::powder).toJson());
        extra["powders"] = powders;
        extra["canViewPrices"] = true;
        loadWorkshop(extra);
    }

    // Gives a fresh form each time, so what one picture fills in can't show up in the next. The id
    // is fixed, but the time comes from the clock.
    NewOrderForm openForm() const
    {
        return openNewOrderForm(newOrderFormSourceOf(m_store->data()), Clock::nowLocal(),
                                QStringLiteral("gallery-order"), std::nullopt, std::nullopt, std::nullopt);
    }
};

OrderItem element(const QString& name, qint64 quantity, double area)
{
    OrderItem item;
    item.name = name;
    item.quantity = quantity;
    item.areaM2 = area;
    return item;
}

TEST_F(GalleryOrderIntake, NewOrderDialog)
{
    loadIntake();
    render(QStringLiteral("new-order-empty"), [this] { return new NewOrderDialog(*m_store, openForm(), nullptr); });
    render(QStringLiteral("new-order-filled"), [this] {
        NewOrderForm form = openForm();
        form.itemName = QStringLiteral("Brama przesuwna");
        form.quantity = QStringLiteral("1");
        // Numbers are typed text in the form, here with a decimal comma; the extra items below
        // hold real numbers instead.
        form.area = QStringLiteral("8,5");
        form.weight = QStringLiteral("120");
        form.notes = QStringLiteral("Ocynk – odtłuścić przed malowaniem.");
        form.extraItems = {element(QStringLiteral("Furtka"), 1, 2.2), element(QStringLiteral("Słupek"), 4, 0.0)};
        return new NewOrderDialog(*m_store, std::move(form), nullptr);
    });
    render(QStringLiteral("new-order-error"), [this] {
        NewOrderForm form = openForm();
        form.walkIn = true;
        form.walkInName = QStringLiteral("Adam Zieliński");
        // The weight has four decimal places, and the save button is pressed on it below.
        form.weight = QStringLiteral("12,3456");
        auto* dialog = new NewOrderDialog(*m_store, std::move(form), nullptr);
        dialog->findChild<QPushButton*>(QStringLiteral("order-intake-save"))->click();
        return dialog;
    });
}

TEST_F(GalleryOrderIntake, ItemDialogAndBadges)
{
    loadIntake();
    render(QStringLiteral("order-item-new"), [] { return new OrderItemDialog(false, true, std::nullopt, nullptr); });
    render(QStringLiteral("order-item-edit"), [] {
        // A quantity of 0 goes with a usable name and area, so the press on save has that one
        // value to object to.
        auto* dialog = new OrderItemDialog(true, true, element(QStringLiteral("Felgi"), 0, 12.5), nullptr);
        dialog->findChild<QPushButton*>(QStringLiteral("intake-item-save"))->click();
        return dialog;
    });
    render(QStringLiteral("order-card-badges"), [] {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        Order order = gateOrder();
        // The sample order is turned into a walk-in's with no area before its badges are made.
        order.customerId.clear();
        order.walkInName = QStringLiteral("Adam Zieliński");
        order.areaM2 = 0.0;
        column->addWidget(new OrderCardBadges(order, true, holder));
        // The stretch takes the spare height and keeps the badges at the top.
        column->addStretch(1);
        return holder;
    });
}

} // namespace
} // namespace tinctoria::test
