/*
 * Draws the dialogs for order templates, the order form layout, own production and deadlines for
 * the gallery. Each test fills the store through loadSample, or through a bare loadWorkshop for
 * the empty panel, and then hands render a factory that builds the dialog on that store. Some
 * factories also type into fields or click before returning, so that the picture shows a later
 * state. The tests that need a second data set dispose of the store, make a new one and load
 * again, in that order.
 */
#include "GalleryFixture.h"

#include "support/OrdersFixture.h"

#include "base/Clock.h"
#include "base/Ids.h"
#include "orders/ui/layout/OrderFormLayoutDialog.h"
#include "orders/ui/ownproduction/DeadlinesPanel.h"
#include "orders/ui/ownproduction/OwnProductionDialog.h"
#include "orders/ui/templates/OrderTemplateEditorDialog.h"
#include "orders/ui/templates/OrderTemplatePickerDialog.h"
#include "records/BuiltInTemplates.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class GalleryOrderTemplates : public GalleryFixture {
protected:
    static OrderTemplate railing()
    {
        // The built-in template is copied, so the changes stay in this test. The call needs at
        // least two built-in templates, and the second must have an item, because its first item
        // is renamed below.
        OrderTemplate made = builtInOrderTemplates().at(1);
        // A separate id keeps the workshop's own template apart from the built-in one it was
        // copied from.
        made.id = QStringLiteral("6c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e4f");
        made.name = QStringLiteral("Balustrada balkonowa ze słupkami");
        made.items.first().name = QStringLiteral("Balustrada");
        made.items.first().areaM2 = 6.5;
        // A second item makes the template one of several positions, with its own quantity of 8
        // next to an area of 1.2.
        OrderItem posts;
        posts.name = QStringLiteral("Słupki");
        posts.quantity = 8;
        posts.areaM2 = 1.2;
        made.items.append(posts);
        made.sandblasting = true;
        made.sandblastingMode = QStringLiteral("hour");
        return made;
    }

    // The owner's workshop with its paints, one own template and orders that are late or ready.
    void loadSample(const char* role = "owner")
    {
        Json extra = Json::object();
        extra["memberRole"] = role;
        // The three rights are granted whatever the role, so the owner's and the worker's pictures
        // of the picker differ in the loaded data only by memberRole.
        for (const char* flag : {"canEditOrders", "canManageInternalProduction", "canViewPrices"})
            extra[flag] = true;
        extra["orderTemplates"] = Json::array({railing().toJson()});
        extra["powders"] = Json::array(
            {card(topcoatCard, QStringLiteral("RAL 9005"), 18.4, 42.0, false, PaintCategory::powder).toJson(),
             card(QStringLiteral("33333333-3333-4333-8333-333333333334"), QStringLiteral("RAL 7016"), 6.25, 39.0, false,
                  PaintCategory::powder)
                 .toJson(),
             card(primerCard, QStringLiteral("RAL 7035"), 5.0, 30.0, true, PaintCategory::powder).toJson()});
        Customer customer;
        customer.id = customerA;
        customer.name = QStringLiteral("Ferrum Konstrukcje Sp. z o.o.");
        extra["customers"] = Json::array({customer.toJson()});
        const Instant now = Clock::nowLocal();
        Json orders = Json::array();
        // Due dates are given as days from now, so the late orders stay late whenever the gallery
        // is run. A null walk-in name means that the order has no walk-in customer.
        const auto add = [&](const char* number, OrderStatus status, qint64 dueOffsetDays, bool internal,
                             const char* walkIn) {
            // Each order gets a fresh id, so that the five orders do not collide in the store.
            Order order = gateOrder(generateUuid());
            order.number = QString::fromUtf8(number);
            order.status = status;
            order.dueAt = now.addSecs(dueOffsetDays * 86400);
            order.isInternal = internal;
            // An internal order and a walk-in both lose the customer that the base order may
            // carry, so no order names two kinds of client.
            if (internal || walkIn)
                order.customerId.clear();
            // The name is converted only inside this branch, so the null passed for the other
            // orders is never treated as text.
            if (walkIn) {
                order.walkInName = QString::fromUtf8(walkIn);
                order.walkInPhone = QStringLiteral("600 100 200");
            }
            orders.push_back(order.toJson());
        };
        // Three orders are past their date by six, two and one days, among them a painted walk-in
        // and an internal one. The other two are due in three and five days, the first of them
        // already painted.
        add("ZL/2026/0141", OrderStatus::accepted, -6, false, nullptr);
        add("ZL/2026/0150", OrderStatus::painted, -2, false, "Piotr Nowak");
        add("ZL/2026/0152", OrderStatus::accepted, -1, true, nullptr);
        add("ZL/2026/0155", OrderStatus::painted, 3, false, nullptr);
        add("ZL/2026/0160", OrderStatus::accepted, 5, false, nullptr);
        extra["orders"] = orders;
        loadWorkshop(extra);
    }
};

TEST_F(GalleryOrderTemplates, Picker)
{
    loadSample();
    render(QStringLiteral("order-template-picker"), [this] { return new OrderTemplatePickerDialog(*m_store); });
    // The old store is disposed of before its replacement is made, and the worker's data go into
    // the new one. The lambdas capture this and read m_store when they run, so the second picture
    // uses the new store.
    m_store->dispose();
    m_store = makeStore();
    loadSample("worker");
    render(QStringLiteral("order-template-picker-worker"), [this] { return new OrderTemplatePickerDialog(*m_store); });
}

TEST_F(GalleryOrderTemplates, Editor)
{
    loadSample();
    render(QStringLiteral("order-template-editor"),
           [this] { return new OrderTemplateEditorDialog(*m_store, railing()); });
    render(QStringLiteral("order-template-editor-wheels"),
           [this] { return new OrderTemplateEditorDialog(*m_store, builtInOrderTemplates().first()); });
    render(QStringLiteral("order-template-editor-error"), [this] {
        // Without a template the editor starts a new one. The name is filled in so that a missing
        // name is not what stops the saving; the letters in the field for days are.
        auto* dialog = new OrderTemplateEditorDialog(*m_store, std::nullopt);
        dialog->findChild<QLineEdit*>(QStringLiteral("template-name"))->setText(QStringLiteral("Płot"));
        dialog->findChild<QLineEdit*>(QStringLiteral("template-due-days"))->setText(QStringLiteral("abc"));
        // The call goes through the button's click slot on the same thread, so the handler is
        // entered before the dialog is returned.
        QMetaObject::invokeMethod(dialog->findChild<QPushButton*>(QStringLiteral("templateSave")), "click");
        return dialog;
    });
}

TEST_F(GalleryOrderTemplates, FormLayout)
{
    loadSample();
    render(QStringLiteral("order-form-layout"), [this] {
        auto* dialog = new OrderFormLayoutDialog(*m_store);
        // A click turns each box to the opposite of what the loaded layout says and sends the
        // clicked signal, which setChecked would not do. If the default layout changes, the boxes
        // in the picture change with it.
        QMetaObject::invokeMethod(dialog->findChild<QCheckBox*>(QStringLiteral("order-form-weight")), "click");
        QMetaObject::invokeMethod(dialog->findChild<QCheckBox*>(QStringLiteral("order-form-qr_label")), "click");
        return dialog;
    });
}

TEST_F(GalleryOrderTemplates, OwnProductionAndDeadlines)
{
    loadSample();
    render(QStringLiteral("own-production-entry"), [this] {
        auto* dialog = new OwnProductionDialog(*m_store);
        dialog->findChild<QLineEdit*>(QStringLiteral("own-production-product"))->setText(QStringLiteral("Stojak"));
        // The area is typed with a decimal comma, as a Polish user would enter it.
        dialog->findChild<QLineEdit*>(QStringLiteral("own-production-area"))->setText(QStringLiteral("1,75"));
        return dialog;
    });
    render(QStringLiteral("deadlines-panel"), [this] { return new DeadlinesPanel(*m_store); });
    // The empty panel needs a store without the sample orders, so a new one is made and loaded
    // with no extra data.
    m_store->dispose();
    m_store = makeStore();
    loadWorkshop();
    render(QStringLiteral("deadlines-panel-empty"), [this] { return new DeadlinesPanel(*m_store); });
}

} // namespace
} // namespace tinctoria::test
