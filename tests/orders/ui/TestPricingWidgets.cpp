// The pricing widgets of the new-order editor offscreen: the section over a store with paints, the service tiles,
// the "Zakres usługi" panel and the low-stock panel.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "orders/NewOrderPricingChanges.h"
#include "orders/ui/pricing/NewOrderPricingSection.h"
#include "orders/ui/pricing/OrderCardWarnings.h"
#include "orders/ui/pricing/OrderPaintList.h"
#include "orders/ui/pricing/ServicePricingFields.h"
#include "orders/ui/pricing/SwitchTile.h"
#include "stock/ui/StockPaintDropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tinctoria::test {
namespace {

// Tests the pricing widgets one at a time, without the whole order editor around them. Tests of
// the pricing section build it with section(), type or click in its children, and compare its
// value, preview lines and warnings with sums worked out by hand. The service tile needs no store
// and is driven through its callbacks and setState. The scope panel is built from an order and a
// list of powders, and only its labels are read.
class TestPricingWidgets : public OrdersFixture {
protected:
    // Sets the context before showing, so the first layout already knows the quantities, which
    // start with the number of pieces and the area in m². Showing the widget matters too:
    // isVisible() is false for a child of a window that has not been shown.
    std::unique_ptr<NewOrderPricingSection> section(const NewOrderPricing& value, const OrderQuantities& quantities)
    {
        auto widget = std::make_unique<NewOrderPricingSection>(*m_store, value);
        widget->setContext(OrderFormPreferences{}, quantities);
        widget->resize(700, 1400);
        widget->show();
        processPendingEvents();
        return widget;
    }

    // A missing child is recorded as a failure under its name, but the test is not stopped: null
    // is returned, and callers use it directly.
    template<typename T>
    static T* find(QWidget& parent, const QString& name)
    {
        T* child = parent.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }

    // The object name is the label, a dash and a part that depends on the chosen paint, such as
    // "-null" for none. Matching on the prefix finds the field whatever is chosen. Hidden fields
    // are passed over, and finding none counts as a failure.
    static QComboBox* paintField(QWidget& parent, const QString& label)
    {
        for (QComboBox* box : parent.findChildren<QComboBox*>()) {
            if (box->objectName().startsWith(label + QLatin1Char('-')) && box->isVisibleTo(&parent))
                return box;
        }
        ADD_FAILURE() << label.toStdString();
        return nullptr;
    }
};

TEST_F(TestPricingWidgets, TypedPriceShowsTheVatPreview)
{
    load();
    // One piece of 2.5 m², so the typed price of 40 per m² gives 100.00 net, 23.00 VAT and 123.00
    // gross.
    auto widget = section(NewOrderPricing{}, {1, 2.5, true});
    QSignalSpy changed(widget.get(), &NewOrderPricingSection::valueChanged);
    EXPECT_EQ(widget->previewLines(), QStringList{QStringLiteral("Wycena do uzupełnienia — zlecenie można przyjąć.")});

    QTest::keyClicks(find<QLineEdit>(*widget, QStringLiteral("painting-price")), QStringLiteral("40"));
    EXPECT_EQ(widget->value().paintingPrice, QStringLiteral("40"));
    EXPECT_EQ(widget->previewLines(),
              (QStringList{QStringLiteral("Netto: 100.00 zł  •  VAT: 23.00 zł"), QStringLiteral("Brutto: 123.00 zł")}));

    find<QCheckBox>(*widget, QStringLiteral("order-add-vat-switch"))->click();
    EXPECT_FALSE(widget->value().addVat);
    EXPECT_EQ(widget->previewLines(), QStringList{QStringLiteral("Cena netto: 100.00 zł")});
    // Two typed digits and one click on the switch make at least three changes; extra signals are
    // tolerated.
    EXPECT_GE(changed.count(), 3);

    // Per piece the typed m² price goes; per m² again keeps what was typed since.
    find<QPushButton>(*widget, QStringLiteral("painting-mode-item"))->click();
    EXPECT_TRUE(widget->value().paintingPrice.isEmpty());
    EXPECT_TRUE(find<QLineEdit>(*widget, QStringLiteral("painting-price"))->text().isEmpty());
    // Text that is not a number leads to a request to check the entries instead of a sum.
    QTest::keyClicks(find<QLineEdit>(*widget, QStringLiteral("painting-price")), QStringLiteral("abc"));
    EXPECT_EQ(widget->previewLines(), QStringList{QStringLiteral("Sprawdź powierzchnię, ceny i czas pracy.")});
}

TEST_F(TestPricingWidgets, RimOrderHidesLayerPricesAndTheColourField)
{
    load();
    NewOrderPricing value;
    WheelSwitchFields fields{OrderFormPreferences{}, QString(), QStringLiteral("1")};
    // Uses the real switch function rather than setting fields by hand, so the section receives a
    // rim order in the state that function produces.
    switchWheelRenovation(value, fields, true);
    // Six rims and no area. The typed price of 400 covers a set of four, so the preview shows 6 /
    // 4 × 400 = 600.00.
    auto widget = section(value, {6, 0.0, true});
    QTest::keyClicks(find<QLineEdit>(*widget, QStringLiteral("painting-price")), QStringLiteral("400"));
    widget->findChild<QCheckBox*>(QStringLiteral("order-add-vat-switch"))->click();
    EXPECT_EQ(widget->previewLines(), QStringList{QStringLiteral("Cena netto: 600.00 zł")});

    EXPECT_TRUE(find<QWidget>(*widget, QStringLiteral("wheel-service-Odlakierowywanie felg"))->isVisible());
    EXPECT_TRUE(find<QWidget>(*widget, QStringLiteral("wheel-service-Malowanie kolorem"))->isVisible());
    EXPECT_FALSE(find<QLineEdit>(*widget, QStringLiteral("primer-price"))->isVisible());
    EXPECT_FALSE(find<QLineEdit>(*widget, QStringLiteral("clearcoat-price"))->isVisible());
    EXPECT_FALSE(find<QLineEdit>(*widget, QStringLiteral("sandblasting-rate"))->isVisible());
    EXPECT_FALSE(find<QLineEdit>(*widget, QStringLiteral("order-ral-color"))->isVisible());
    // No paint is assigned yet, and the field offers to do it later instead of standing empty.
    EXPECT_EQ(paintField(*widget, QStringLiteral("Farba nawierzchniowa z magazynu"))->currentText(),
              QStringLiteral("Przypiszę później"));

    // Colour painting off hides the top-coat picker.
    find<QCheckBox>(*widget, QStringLiteral("wheel-service-Malowanie kolorem-switch"))->click();
    EXPECT_FALSE(widget->value().topcoat);
    processPendingEvents();
    // Looks the field up by its full name because paintField skips hidden fields and would report
    // a failure here.
    EXPECT_FALSE(widget->findChild<QComboBox*>(QStringLiteral("Farba nawierzchniowa z magazynu-null"))
                     ->isVisibleTo(widget.get()));
}

TEST_F(TestPricingWidgets, ChosenTopcoatBringsItsColourAndTheLowStockPanel)
{
    load();
    auto widget = section(NewOrderPricing{}, {1, 48.0, true}); // 12 kg against 10 kg of RAL 9005
    auto* warnings = find<OrderCardWarnings>(*widget, QStringLiteral("paint-stock-warnings"));
    // With no paint chosen there is no stock to compare with, so the panel only says that the
    // assignment is missing.
    EXPECT_EQ(warnings->lines(), QStringList{QStringLiteral("Farba nawierzchniowa: nie przypisano farby z magazynu.")});
    EXPECT_TRUE(find<QLineEdit>(*widget, QStringLiteral("order-ral-color"))->isVisible());

    QComboBox* topcoat = paintField(*widget, QStringLiteral("Farba nawierzchniowa z magazynu"));
    ASSERT_NE(topcoat, nullptr);
    const int index = topcoat->findData(topcoatCard);
    // findData returns -1 for an unknown paint, and the paint is not expected to be the first
    // entry either.
    ASSERT_GT(index, 0);
    EXPECT_EQ(topcoat->itemText(index), QStringLiteral("RAL 9005 • Farba RAL 9005 (10.00 kg)"));
    topcoat->setCurrentIndex(index);
    // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the test has
    // to send it for the section to take the choice.
    emit topcoat->activated(index);
    processPendingEvents();

    EXPECT_EQ(widget->value().topcoatPowderId, topcoatCard);
    EXPECT_EQ(widget->value().ralColor, QStringLiteral("RAL 9005"));
    // The colour now comes from the paint, so the field for typing it is no longer shown.
    EXPECT_FALSE(find<QLineEdit>(*widget, QStringLiteral("order-ral-color"))->isVisible());
    EXPECT_EQ(
        warnings->lines(),
        QStringList{QStringLiteral("Farba nawierzchniowa • RAL 9005 • Farba RAL 9005: potrzeba 12.000 kg, w magazynie "
                                   "10.000 kg.")});
    // 48 m² at 0.250 kg/m² makes 12.000 kg, the same amount the warning sets against the 10.000 kg
    // in stock.
    EXPECT_EQ(find<QLabel>(*widget, QStringLiteral("topcoat-use"))->text(),
              QStringLiteral("Planowane zużycie: 12.000 kg (0.250 kg/m²)"));

    // At 4 m² only 1 kg is needed, which the stock covers, so the panel disappears without the
    // paint being changed.
    widget->setContext(OrderFormPreferences{}, {1, 4.0, true});
    EXPECT_FALSE(warnings->isVisible());
}

TEST_F(TestPricingWidgets, PaintRemovedFromStockSaysSo)
{
    load();
    NewOrderPricing value;
    // Matches no paint in the loaded stock, as if the paint had been removed after it was
    // assigned.
    value.topcoatPowderId = QStringLiteral("99999999-9999-4999-8999-999999999999");
    auto widget = section(value, {1, 2.0, true});
    // The field name contains the assigned id, so the dropdown must have kept that id even though
    // no such paint exists.
    QComboBox* topcoat = widget->findChild<QComboBox*>(
        StockPaintDropdown::fieldName(QStringLiteral("Farba nawierzchniowa z magazynu"), value.topcoatPowderId));
    ASSERT_NE(topcoat, nullptr);
    EXPECT_EQ(topcoat->currentText(), QStringLiteral("Produkt niedostępny — sprawdź przypisanie"));
}

TEST_F(TestPricingWidgets, ServiceTileShowsPricesOnlyWhenOnAndAllowed)
{
    QString mode;
    bool enabled = false;
    int edits = 0;
    // The callbacks write into the locals above by reference, so those have to be declared first
    // and outlive the tile.
    ServicePricingFields fields(
        QStringLiteral("sandblasting"), QStringLiteral("Piaskowanie"),
        QStringLiteral("Oczyszczenie powierzchni przed malowaniem"), QStringLiteral("blur"), QString(), QString(),
        {[&](bool on) { enabled = on; }, [&](const QString& m) { mode = m; }, [&] { ++edits; }});
    fields.resize(500, 400);
    fields.show();
    // The first argument says whether the service is on, the second whether prices may be shown.
    // The rate stays hidden when either is false.
    fields.setState(false, true, QStringLiteral("m2"));
    EXPECT_FALSE(fields.rateEdit()->isVisible());
    fields.setState(true, false, QStringLiteral("m2"));
    EXPECT_FALSE(fields.rateEdit()->isVisible());

    fields.setState(false, true, QStringLiteral("m2"));
    fields.findChild<QCheckBox*>(QStringLiteral("sandblasting-switch"))->click();
    EXPECT_TRUE(enabled);
    // The click only reports the wish through the callback; the test answers with setState, as the
    // owner of the tile has to do. The change to hourly billing below goes the same way.
    fields.setState(true, true, QStringLiteral("m2"));
    EXPECT_TRUE(fields.rateEdit()->isVisible());
    EXPECT_FALSE(fields.hoursEdit()->isVisible());
    fields.findChild<QPushButton*>(QStringLiteral("sandblasting-hour"))->click();
    EXPECT_EQ(mode, QStringLiteral("hour"));
    fields.setState(true, true, QStringLiteral("hour"));
    EXPECT_TRUE(fields.hoursEdit()->isVisible());
    QStringList labels;
    for (QLabel* label : fields.findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Stawka netto za godzinę *")));
    EXPECT_TRUE(labels.contains(QStringLiteral("zł/godz.")));
    QTest::keyClicks(fields.hoursEdit(), QStringLiteral("2"));
    // One typed key is one edit. The earlier clicks and setState calls did not count as edits.
    EXPECT_EQ(edits, 1);
    fields.setState(true, true, QStringLiteral("m2"));
    EXPECT_FALSE(fields.hoursEdit()->isVisible());
}

TEST_F(TestPricingWidgets, ServiceScopePanel)
{
    load();
    Order order = gateOrder();
    // Without the top coat this order has no service left to list, which leads to the message that
    // nothing was chosen.
    order.requiresTopcoat = false;
    order.isWheelRenovation = true;
    order.paintingBillingMode = QStringLiteral("set");
    order.paintingPricePerItem = 400.0;
    order.addVat = true;
    OrderPaintList empty(order, m_store->data().powders, true);
    QStringList texts;
    for (QLabel* label : empty.findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Nie wybrano czynności.")));
    EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("order-service-scope-price"))->text(),
              QStringLiteral("Jedna cena za całą usługę: 400.00 zł/kompl. (4 felgi) netto"));
    // The last argument decides about prices. With false the price label is not created at all, so
    // the lookup returns null.
    OrderPaintList hidden(order, m_store->data().powders, false);
    EXPECT_EQ(hidden.findChild<QLabel*>(QStringLiteral("order-service-scope-price")), nullptr);
}

} // namespace
} // namespace tinctoria::test
