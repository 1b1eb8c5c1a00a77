// The new-order editor's pricing against the local backend: a painting order priced per m² with VAT and a rim
// renovation priced per set, each taken in through the dialog, reach the server with their prices and the top-coat
// reservation, and the store reads back the same values.

#include "support/NewOrderBackendTest.h"
#include "support/NewOrderDialogDriver.h"

#include "orders/ui/pricing/OrderCardWarnings.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "records/Powder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

namespace tinctoria::test {
namespace {

// Fixture that reduces both copies of an order, the server row and the store's Order, to the same
// list of texts through the two pricingOf overloads, so each can be compared with one expected
// list. The powder use per wheel is set on the server and in the local data file alike.
class TestBackendNewOrderPricing : public NewOrderBackendTest {
protected:
    // The base SetUp runs first because the update needs the server connection and m_companyId.
    // The 0.5 kg per wheel written here has to match powderKgPerWheel in workshop(), or the two
    // sides would work from different rates.
    void SetUp() override
    {
        NewOrderBackendTest::SetUp();
        server().sql(QStringLiteral("update public.companies set powder_kg_per_wheel = 0.5 where id = $1::uuid"),
                     {utf8(m_companyId)});
    }

    // Takes the base data and sets the two rates that the expected reservations rest on: 48 m² ×
    // 0.25 kg = 12 kg for the fence and 6 rims × 0.5 kg = 3 kg for the renovation. A change here
    // also changes the expected lists and the stock warning.
    Json workshop() const override
    {
        Json data = NewOrderBackendTest::workshop();
        data["powderKgPerM2"] = 0.25;
        data["powderKgPerWheel"] = 0.5;
        return data;
    }

    // The pricing of an order as "field=value" texts, from a server row or a store order, so both sides compare. The
    // server keeps the colour on the elements.
    Json serverRow(const QString& orderId)
    {
        // The float8 casts give plain numbers for get<double>(), and the aliases are the keys that
        // pricingOf reads. The subquery joins the distinct colours of the order's elements, so an
        // order whose elements share one colour gives just that colour, while mixed colours would
        // come back separated by commas.
        const Json rows = server().sql(
            QStringLiteral("select is_wheel_renovation, requires_stripping, painting_billing_mode, "
                           "painting_price_per_m2::float8 as per_m2, painting_price_per_item::float8 as per_item, "
                           "add_vat, revenue_gross::float8 as revenue, reserved_powder_id::text as powder, "
                           "reserved_powder_kg::float8 as kg, (select string_agg(distinct i.ral_color, ', ') from "
                           "public.order_items i where i.order_id = o.id) as ral_color from public.orders o "
                           "where o.id = $1::uuid"),
            {utf8(orderId)});
        // A missing order gives a null Json, which the tests must check before pricingOf, since
        // its at() calls need a row with all the columns.
        return rows.empty() ? Json() : rows.at(0);
    }

    // Flags print as 0 or 1 and doubles in the short form of QString::arg, with six significant
    // digits and no trailing zeros, so 2361.60 becomes "gross=2361.6". A null powder becomes an
    // empty text, the same as an unset optional in the Order overload.
    static QStringList pricingOf(const Json& row)
    {
        return {QStringLiteral("wheels=%1").arg(row.at("is_wheel_renovation").get<bool>()),
                QStringLiteral("stripping=%1").arg(row.at("requires_stripping").get<bool>()),
                QStringLiteral("mode=") + text(row.at("painting_billing_mode")),
                QStringLiteral("m2=%1").arg(row.at("per_m2").get<double>()),
                QStringLiteral("item=%1").arg(row.at("per_item").get<double>()),
                QStringLiteral("vat=%1").arg(row.at("add_vat").get<bool>()),
                QStringLiteral("gross=%1").arg(row.at("revenue").get<double>()),
                QStringLiteral("powder=") + (row.at("powder").is_null() ? QString() : text(row.at("powder"))),
                QStringLiteral("kg=%1").arg(row.at("kg").get<double>()),
                QStringLiteral("colour=") + text(row.at("ral_color"))};
    }

    // The texts must keep the order and the spelling of the Json overload, because the lists are
    // compared position by position.
    static QStringList pricingOf(const Order& order)
    {
        return {QStringLiteral("wheels=%1").arg(order.isWheelRenovation),
                QStringLiteral("stripping=%1").arg(order.requiresStripping),
                QStringLiteral("mode=") + order.paintingBillingMode,
                QStringLiteral("m2=%1").arg(order.paintingPricePerM2),
                QStringLiteral("item=%1").arg(order.paintingPricePerItem),
                QStringLiteral("vat=%1").arg(order.addVat),
                QStringLiteral("gross=%1").arg(order.revenueGross),
                QStringLiteral("powder=") + order.reservedPowderId.value_or(QString()),
                QStringLiteral("kg=%1").arg(order.reservedPowderKg),
                QStringLiteral("colour=") + order.ralColor};
    }

    // Saves the open editor and waits for the follow-up refresh; the order as the store then holds it.
    std::optional<Order> saveAndRefresh(AppStore& store, OpenedEditor& editor, const QString& orderId)
    {
        press(visibleWindow<NewOrderDialog>(), "order-intake-save");
        // The save has to finish before the refresh is waited for: a store that has not yet
        // started refreshing would pass the second check at once and hand back the state from
        // before the save. A timeout of either wait gives nullopt, so the caller's ASSERT_TRUE
        // stops the test.
        if (!waitUntil([&] { return *editor.done; }, std::chrono::seconds(30)))
            return std::nullopt;
        if (!waitUntil([&] { return !store.refreshing(); }, std::chrono::seconds(30)))
            return std::nullopt;
        return store.orderById(orderId);
    }
};

TEST_F(TestBackendNewOrderPricing, PaintingOrderWithVatAndShortStockReachesTheServerWithItsReservation)
{
    AppStore& store = keep(makeStore());
    seedDataFile(store, workshop());
    signIn(store);
    OpenedEditor editor = openEditor(store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    // The form already holds the order's id before the save, so it is read here while the dialog
    // is open and later finds the order on the server and in the store.
    const QString orderId = dialog->form().orderId;
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Ogrodzenie"));
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("48"));
    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("40"));

    // 48 m² need 12 kg of the 10 kg held: the editor warns and still lets the order be taken.
    auto* warnings = dialog->findChild<OrderCardWarnings*>(QStringLiteral("paint-stock-warnings"));
    ASSERT_NE(warnings, nullptr);
    // Visibility is asked relative to the dialog, so the answer depends on the widgets between the
    // two and not on whether the dialog itself is on screen.
    EXPECT_TRUE(warnings->isVisibleTo(dialog));
    EXPECT_EQ(warnings->lines(), QStringList{QStringLiteral("Farba nawierzchniowa • RAL 9005 • Czarny mat: potrzeba "
                                                            "12.000 kg, w magazynie 10.000 kg.")});
    // 48 m² × 40 zł = 1920.00 zł net; VAT at 23 % is 441.60 zł, which gives 2361.60 zł gross.
    EXPECT_EQ(control<QLabel>(dialog, "order-price-preview")->text(),
              QStringLiteral("Netto: 1920.00 zł  •  VAT: 441.60 zł\nBrutto: 2361.60 zł"));

    const std::optional<Order> held = saveAndRefresh(store, editor, orderId);
    ASSERT_TRUE(held);
    const Json row = serverRow(orderId);
    ASSERT_FALSE(row.is_null());
    // The reservation is the full 12 kg needed, not cut down to the 10 kg in stock. With VAT on,
    // the gross value is stored as revenue, and the item price stays 0 because the mode is m2.
    const QStringList expected{QStringLiteral("wheels=0"),     QStringLiteral("stripping=0"),
                               QStringLiteral("mode=m2"),      QStringLiteral("m2=40"),
                               QStringLiteral("item=0"),       QStringLiteral("vat=1"),
                               QStringLiteral("gross=2361.6"), QStringLiteral("powder=") + m_powderId,
                               QStringLiteral("kg=12"),        QStringLiteral("colour=RAL 9005")};
    EXPECT_EQ(pricingOf(row), expected);
    EXPECT_EQ(pricingOf(*held), expected);
    // An empty queue shows that the save is not still waiting to be sent.
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
}

TEST_F(TestBackendNewOrderPricing, RimRenovationPricedPerSetReservesPerRim)
{
    AppStore& store = keep(makeStore());
    seedDataFile(store, workshop());
    signIn(store);
    OpenedEditor editor = openEditor(store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    const QString orderId = dialog->form().orderId;
    // The switch has to come before the typing: it turns the starting quantity of 1 into 4 and
    // empties the painting price, so a price entered earlier would be lost. It also drops the
    // chosen top coat, which is why a paint is picked again below.
    control<QCheckBox>(dialog, "wheel-renovation-mode-switch")->click();
    processPendingEvents();
    typeInto(control<QLineEdit>(dialog, "order-quantity"), QStringLiteral("6"));
    typeInto(control<QLineEdit>(dialog, "painting-price"), QStringLiteral("400"));
    // VAT starts switched on, as the painting test shows by getting vat=1 without touching it, so
    // one click turns it off and the preview shows a net price only.
    control<QCheckBox>(dialog, "order-add-vat-switch")->click();
    processPendingEvents();
    QComboBox* topcoat = nullptr;
    // The object name is matched by its beginning because the part after the hyphen is not fixed
    // here. The visibility check passes over boxes hidden in the current mode; if several match,
    // the last one is used.
    for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
        if (box->objectName().startsWith(QStringLiteral("Farba nawierzchniowa z magazynu-"))
            && box->isVisibleTo(dialog))
            topcoat = box;
    }
    ASSERT_NE(topcoat, nullptr);
    const int index = topcoat->findData(m_powderId);
    // findData gives -1 for a powder that is not in the list, and entry 0 is not accepted as a
    // match either.
    ASSERT_GT(index, 0);
    topcoat->setCurrentIndex(index);
    // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so it is emitted
    // by hand for handlers that listen to it.
    emit topcoat->activated(index);
    processPendingEvents();
    // The 400 zł are for a set of four rims, so 6 rims cost 400 / 4 × 6 = 600 zł.
    EXPECT_EQ(control<QLabel>(dialog, "order-price-preview")->text(), QStringLiteral("Cena netto: 600.00 zł"));

    const std::optional<Order> held = saveAndRefresh(store, editor, orderId);
    ASSERT_TRUE(held);
    const Json row = serverRow(orderId);
    ASSERT_FALSE(row.is_null());
    // Stripping is on though the test never touches it, because the renovation switch sets it. The
    // set price is kept in the per-item field, so m2 stays 0, and the 3 kg come from 6 rims × 0.5
    // kg. The colour follows from the chosen powder.
    const QStringList expected{QStringLiteral("wheels=1"),  QStringLiteral("stripping=1"),
                               QStringLiteral("mode=set"),  QStringLiteral("m2=0"),
                               QStringLiteral("item=400"),  QStringLiteral("vat=0"),
                               QStringLiteral("gross=600"), QStringLiteral("powder=") + m_powderId,
                               QStringLiteral("kg=3"),      QStringLiteral("colour=RAL 9005")};
    EXPECT_EQ(pricingOf(row), expected);
    EXPECT_EQ(pricingOf(*held), expected);
    // The name was never typed; the renovation switch filled the empty field.
    EXPECT_EQ(held->itemName, QStringLiteral("Renowacja felg"));
}

} // namespace
} // namespace tinctoria::test
