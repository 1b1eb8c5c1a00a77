/*
 * Draws the pricing half of the new order dialog: painting with a primer, the VAT preview, rim
 * renovation and a shortage of paint. Each test loads a workshop with three paints and fixed usage
 * rates, fills a form opened from that data and moves it into a dialog. As the pricing lies
 * further down the editor, most pictures go through renderAt, which scrolls a named part to the
 * top once the dialog has been laid out.
 */
#include "GalleryFixture.h"

#include "support/CustomersFixture.h"
#include "support/OrdersFixture.h"

#include "base/Clock.h"
#include "orders/NewOrderForm.h"
#include "orders/NewOrderFormPricing.h"
#include "orders/ui/NewOrderDialog.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tinctoria::test {
namespace {

class GalleryOrderIntakePricing : public GalleryFixture {
protected:
    // Only the top coat's stock can be chosen; the primer stays at 5.0 kg and the clear coat at
    // 3.0 kg. Like the customers, the paints and usage rates must be loaded before openForm reads
    // the store.
    void loadIntake(double topcoatKg = 10.0)
    {
        Json extra = sampleCustomersData();
        Json powders = Json::array();
        powders.push_back(
            card(topcoatCard, QStringLiteral("RAL 9005"), topcoatKg, 40.0, false, PaintCategory::powder).toJson());
        powders.push_back(
            card(primerCard, QStringLiteral("RAL 7035"), 5.0, 30.0, true, PaintCategory::powder).toJson());
        powders.push_back(
            card(clearcoatCard, QStringLiteral("Klar"), 3.0, 50.0, false, PaintCategory::clearcoat).toJson());
        extra["powders"] = powders;
        extra["canViewPrices"] = true;
        extra["powderKgPerM2"] = 0.25;
        extra["powderKgPerWheel"] = 0.4;
        loadWorkshop(extra);
    }

    NewOrderForm openForm() const
    {
        return openNewOrderForm(newOrderFormSourceOf(m_store->data()), Clock::nowLocal(),
                                QStringLiteral("gallery-order"), std::nullopt, std::nullopt, std::nullopt);
    }

    // The editor scrolled so the named part of its pricing stands at the top of the view.
    static void renderAt(const QString& name, const char* part, const std::function<QWidget*()>& make)
    {
        // The maker is captured by reference, so it must be called before renderAt returns. The
        // part's name is copied as a pointer into the timer's function, which suits the string
        // literals passed here.
        render(name, [&make, part] {
            QWidget* dialog = make();
            // Once shown at the gallery's size, when the layout has placed the part.
            QTimer::singleShot(0, dialog, [dialog, part] {
                // Takes the first scroll area found under the dialog, while the part is looked up
                // by its object name. The part has to lie inside that scroll area for mapTo to
                // work.
                auto* scroll = dialog->findChild<QScrollArea*>();
                QWidget* target = dialog->findChild<QWidget*>(QString::fromLatin1(part));
                // A failed check leaves only the timer's function, as ASSERT_NE returns from where
                // it stands: the test is marked as failed, and the picture is still made,
                // unscrolled.
                ASSERT_NE(scroll, nullptr);
                ASSERT_NE(target, nullptr) << part;
                scroll->verticalScrollBar()->setValue(target->mapTo(scroll->widget(), QPoint(0, 0)).y());
            });
            return dialog;
        });
    }
};

TEST_F(GalleryOrderIntakePricing, PaintingWithVatPreview)
{
    loadIntake();
    // The form names the primer's paint by id, which has to be one of the cards loadIntake puts in
    // stock.
    renderAt(QStringLiteral("new-order-priced-painting"), "order-intake-pricing-slot", [this] {
        NewOrderForm form = openForm();
        form.itemName = QStringLiteral("Brama przesuwna");
        form.area = QStringLiteral("2,5");
        form.weight = QStringLiteral("120");
        form.paintingPrice = QStringLiteral("40");
        form.primer = true;
        form.primerPrice = QStringLiteral("8");
        form.primerPowderId = primerCard;
        return new NewOrderDialog(*m_store, std::move(form), nullptr);
    });
    // The same area and painting price without the primer, scrolled on to the VAT switch.
    renderAt(QStringLiteral("new-order-priced-preview"), "order-add-vat", [this] {
        NewOrderForm form = openForm();
        form.itemName = QStringLiteral("Brama przesuwna");
        form.area = QStringLiteral("2,5");
        form.paintingPrice = QStringLiteral("40");
        return new NewOrderDialog(*m_store, std::move(form), nullptr);
    });
}

TEST_F(GalleryOrderIntakePricing, RimRenovation)
{
    loadIntake();
    render(QStringLiteral("new-order-rims"), [this] {
        NewOrderForm form = openForm();
        // The switch to rims comes before the quantity and price, so the values set here stand
        // whatever the switch does to those fields.
        switchFormWheelRenovation(form, true);
        form.quantity = QStringLiteral("6");
        form.paintingPrice = QStringLiteral("400");
        form.addVat = false;
        return new NewOrderDialog(*m_store, std::move(form), nullptr);
    });
    // The same form as above, scrolled to the pricing; keep the two in step.
    renderAt(QStringLiteral("new-order-rims-services"), "order-intake-pricing-slot", [this] {
        NewOrderForm form = openForm();
        switchFormWheelRenovation(form, true);
        form.quantity = QStringLiteral("6");
        form.paintingPrice = QStringLiteral("400");
        form.addVat = false;
        return new NewOrderDialog(*m_store, std::move(form), nullptr);
    });
}

TEST_F(GalleryOrderIntakePricing, LowPaintStock)
{
    // At 0.25 kg per square metre, 48 square metres come to 12 kg for a coat, more than the 4 kg
    // of top coat and the 3 kg of clear coat in stock. A smaller area could leave the warnings
    // part with nothing to show.
    loadIntake(4.0);
    renderAt(QStringLiteral("new-order-low-stock"), "paint-stock-warnings", [this] {
        NewOrderForm form = openForm();
        form.itemName = QStringLiteral("Ogrodzenie panelowe");
        form.area = QStringLiteral("48");
        form.paintingPrice = QStringLiteral("35");
        form.clearcoat = true;
        return new NewOrderDialog(*m_store, std::move(form), nullptr);
    });
}

} // namespace
} // namespace tinctoria::test
