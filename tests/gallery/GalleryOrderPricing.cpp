// The pricing part of the new-order editor in its main states, the RAL search, the "Zakres usługi" panel and the
// paint demand tiles.

#include "GalleryFixture.h"

#include "orders/NewOrderPricingChanges.h"
#include "orders/ui/pricing/NewOrderPricingSection.h"
#include "orders/ui/pricing/OrderPaintList.h"
#include "orders/ui/pricing/SwitchTile.h"
#include "stock/ui/OrderPaintCheckSheet.h"
#include "stock/ui/RalSearchPage.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

// The tests pick paints by these ids, and SetUp puts exactly these three into stock. An id outside
// this set stands for a paint the workshop does not have.
const QString topcoatId = QStringLiteral("5d8f3a10-1c2b-4d5e-8f90-a1b2c3d4e501");
const QString primerId = QStringLiteral("5d8f3a10-1c2b-4d5e-8f90-a1b2c3d4e502");
const QString clearcoatId = QStringLiteral("5d8f3a10-1c2b-4d5e-8f90-a1b2c3d4e503");

// The minimum is fixed at 2 kg, and the stock amounts of 6.5, 12 and 3 kg used in this file are
// all above it. A shortage in a picture therefore comes from the order's demand and not from a low
// shelf.
Powder paint(const QString& id, const QString& name, const QString& ral, double kg, bool primer, PaintCategory category)
{
    Powder powder;
    powder.id = id;
    powder.name = name;
    powder.ralColor = ral;
    powder.finish = QStringLiteral("Mat");
    powder.quantityKg = kg;
    powder.minimumKg = 2.0;
    powder.isPrimer = primer;
    powder.category = category;
    return powder;
}

class GalleryOrderPricing : public GalleryFixture {
protected:
    // The base set-up runs first because loadWorkshop works on what the fixture has prepared.
    // Every test here starts with the same three paints and consumption rates. At 0.25 kg per m²,
    // the 6.5 kg of topcoat last for 26 m².
    void SetUp() override
    {
        GalleryFixture::SetUp();
        Json powders = Json::array();
        powders.push_back(paint(topcoatId, QStringLiteral("Antracyt Qualicoat"), QStringLiteral("RAL 7016"), 6.5, false,
                                PaintCategory::powder)
                              .toJson());
        powders.push_back(paint(primerId, QStringLiteral("Podkład epoksydowy"), QStringLiteral("RAL 7035"), 12.0, true,
                                PaintCategory::powder)
                              .toJson());
        // The clearcoat has an empty RAL colour, so the section also has to cope with a paint that
        // can be named only by its name.
        powders.push_back(
            paint(clearcoatId, QStringLiteral("Klar połysk"), QString(), 3.0, false, PaintCategory::clearcoat)
                .toJson());
        Json extra = Json::object();
        extra["powders"] = powders;
        extra["powderKgPerM2"] = 0.25;
        extra["powderKgPerWheel"] = 0.35;
        loadWorkshop(extra);
    }

    // The rim switch above the section, as the editor stacks them, in a scrolling page.
    QWidget* page(const NewOrderPricing& value, const OrderFormPreferences& sections, const OrderQuantities& quantities)
    {
        // The content follows the width of the scroll area and scrolls when it is too tall.
        // Ownership runs from the scroll area through the content to the switch and the section,
        // so deleting the returned widget frees the whole page.
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(12);
        layout->addWidget(createWheelRenovationSwitch(value.wheelRenovation, content));
        // The section takes its values in the constructor, while the visible parts and the
        // quantities come separately through setContext. Both are needed before the page is shown,
        // or the section would be drawn without the order's amounts.
        auto* section = new NewOrderPricingSection(*m_store, value, content);
        section->setContext(sections, quantities);
        layout->addWidget(section);
        layout->addStretch(1);
        scroll->setWidget(content);
        return scroll;
    }

    // The last argument switches sandblasting and surface preparation together. Preferences not
    // named here keep their defaults.
    static OrderFormPreferences only(bool topcoat, bool primer, bool clearcoat, bool services)
    {
        OrderFormPreferences sections;
        sections.topcoat = topcoat;
        sections.primer = primer;
        sections.clearcoat = clearcoat;
        sections.sandblasting = sections.surfacePreparation = services;
        return sections;
    }
};

TEST_F(GalleryOrderPricing, PaintingPricedPerM2)
{
    NewOrderPricing value;
    // Prices are held as the text a user types, so the decimal comma in 12,5 further down is
    // deliberate input and not a number format of the code.
    value.paintingPrice = QStringLiteral("40");
    value.topcoatPowderId = topcoatId;
    value.ralColor = QStringLiteral("RAL 7016");
    value.primer = true;
    value.primerPrice = QStringLiteral("12,5");
    value.primerPowderId = primerId;
    render(QStringLiteral("order-pricing-painting"), [&] {
        return page(value, only(true, true, false, false), {2, 2.5, true});
    });
}

TEST_F(GalleryOrderPricing, RimRenovation)
{
    NewOrderPricing value;
    // The switch is called for its changes to value and fields, since its result is not used. The
    // lines after it replace some of what it may have filled in, so they have to stay below the
    // call. The page then gets fields.sections as the switch left them.
    WheelSwitchFields fields{OrderFormPreferences{}, QString(), QStringLiteral("1")};
    switchWheelRenovation(value, fields, true);
    value.paintingPrice = QStringLiteral("400");
    value.addVat = false;
    value.primer = false;
    value.clearcoat = false;
    value.sandblasting = false;
    // Six rims come with an area of 0.0, so a demand by area would be nothing. By the rate per
    // wheel it is 6 × 0.35 = 2.1 kg.
    render(QStringLiteral("order-pricing-rims"), [&] { return page(value, fields.sections, {6, 0.0, true}); });
}

TEST_F(GalleryOrderPricing, LowPaintStock)
{
    NewOrderPricing value;
    value.paintingPrice = QStringLiteral("38");
    value.topcoatPowderId = topcoatId;
    value.ralColor = QStringLiteral("RAL 7016");
    render(QStringLiteral("order-pricing-low-stock"), [&] {
        // Even taken as the total, 32 m² at 0.25 kg needs 8 kg, which is more than the 6.5 kg of
        // the chosen topcoat. Raising that stock in SetUp to 8 kg or more could remove the
        // shortage this picture is for.
        return page(value, only(true, false, false, false), {10, 32.0, true});
    });
}

TEST_F(GalleryOrderPricing, UnavailablePaint)
{
    NewOrderPricing value;
    value.paintingPrice = QStringLiteral("40");
    // This id is not among the paints from SetUp, so the order points at a paint that cannot be
    // found. The clearcoat below is the other case: it is switched on with no paint chosen at all.
    value.topcoatPowderId = QStringLiteral("0c1d2e3f-0000-4000-8000-000000000009");
    value.clearcoat = true;
    render(QStringLiteral("order-pricing-unavailable-paint"), [&] {
        return page(value, only(true, false, true, false), {1, 3.0, true});
    });
}

TEST_F(GalleryOrderPricing, ServicesPerHour)
{
    NewOrderPricing value;
    // Painting is priced per item here, while sandblasting goes by the hour: 120 for 1,5 hours
    // makes 180. The mode of surface preparation is not set and stays at its default.
    value.paintingMode = QStringLiteral("item");
    value.paintingPrice = QStringLiteral("55");
    value.sandblasting = true;
    value.sandblastingMode = QStringLiteral("hour");
    value.sandblastingPrice = QStringLiteral("120");
    value.sandblastingHours = QStringLiteral("1,5");
    value.surfacePreparation = true;
    value.surfacePreparationPrice = QStringLiteral("8");
    render(QStringLiteral("order-pricing-services"), [&] {
        // The paint sections are switched off, which leaves the picture to the two services.
        return page(value, only(false, false, false, true), {4, 3.0, true});
    });
}

TEST_F(GalleryOrderPricing, RalSearch)
{
    render(QStringLiteral("ral-search"), [] {
        auto* window = new QWidget;
        auto* search = new RalSearchPage(window);
        // Setting the text sends the field's change signal just as typing does, so the page reacts
        // to the query as it would for a user.
        search->findChild<QLineEdit*>(QStringLiteral("ral-search-query"))->setText(QStringLiteral("70"));
        return window;
    });
}

TEST_F(GalleryOrderPricing, ServiceScopeAndPaintDemand)
{
    render(QStringLiteral("order-service-scope"), [this] {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 24, 24, 24);
        Order order;
        // Several extra works are switched on together so that the panel has to list them side by
        // side. The reserved topcoat is in stock, while the clearcoat id below is not, so one
        // panel shows a paint that is found and one that is not.
        order.isWheelRenovation = order.requiresStripping = order.requiresCncTurning = true;
        order.requiresClearcoat = true;
        order.reservedPowderId = topcoatId;
        order.clearcoatPowderId = QStringLiteral("0c1d2e3f-0000-4000-8000-000000000009");
        order.paintingBillingMode = QStringLiteral("set");
        order.paintingPricePerItem = 400.0;
        order.addVat = true;
        layout->addWidget(new OrderPaintList(order, m_store->data().powders, true, content));

        PaintDemandLine line;
        // The key carries the paint's id for a known paint. The second line further down has no
        // powder, and its key names only the layer.
        line.key = QStringLiteral("powder:") + topcoatId;
        line.powder = paint(topcoatId, QStringLiteral("Antracyt Qualicoat"), QStringLiteral("RAL 7016"), 6.5, false,
                            PaintCategory::powder);
        line.supplierName = QStringLiteral("Proszki Śląsk");
        PaintDemandEntry first;
        first.orderId = QStringLiteral("o-1");
        first.orderNumber = QStringLiteral("ZL/2026/0041");
        first.itemName = QStringLiteral("Brama przesuwna");
        // The two entries need 5250 + 2000 = 7250 g, against 6.5 kg in stock, so the demand
        // exceeds the stock by 750 g. Neither order alone would do so.
        first.neededGrams = 5250;
        // Copying the first entry carries over all fields not set below, so a field added to the
        // first one also appears in the second. The partial flag and the note go together: the
        // note tells why the amount is incomplete.
        PaintDemandEntry second = first;
        second.orderId = QStringLiteral("o-2");
        second.orderNumber = QStringLiteral("ZL/2026/0044");
        second.itemName = QStringLiteral("Balustrada");
        second.neededGrams = 2000;
        second.partial = true;
        second.note = QStringLiteral("Część pozycji nie ma powierzchni. Podane zużycie jest niepełne.");
        line.entries = {first, second};
        auto* tile = new OrderPaintCheckSheet(
            line, true, [](bool) {}, content);
        // The tile is opened in code so that the picture shows the two orders behind the total.
        tile->setExpanded(true);
        layout->addWidget(tile);

        PaintDemandLine missing;
        // This line has no powder, so the tile is drawn for a demand without an assigned paint.
        // Its entry keeps the order number and the 5250 g of the first one and differs in being an
        // internal order's primer. The callback is left empty as well.
        missing.key = QStringLiteral("missing:primer:");
        PaintDemandEntry primerEntry = first;
        primerEntry.layer = PaintLayer::primer;
        primerEntry.isInternal = true;
        missing.entries = {primerEntry};
        layout->addWidget(new OrderPaintCheckSheet(missing, false, {}, content));
        layout->addStretch(1);
        scroll->setWidget(content);
        return scroll;
    });
}

} // namespace
} // namespace tinctoria::test
