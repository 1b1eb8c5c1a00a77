// The order card's dialogs: the edit dialog of a general, a rim and a walk-in order (the paints with sample
// pictures show them in their pickers), the payment and settlement
// dialogs, the deletion's confirmation and the page of an order's invoices.

#include "GalleryFixture.h"

#include "base/StartDetached.h"
#include "orders/ui/OrderActionFlows.h"
#include "orders/ui/edit/OrderEditDialog.h"
#include "orders/ui/payment/OrderPaymentDialog.h"
#include "records/Order.h"
#include "records/Powder.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/OrderInvoicesPage.h"
#include "shell/ui/ConfirmDialog.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tinctoria::test {
namespace {

// A photographed sample plate: the colour with a fine powder grain and a lighter sheen, as PNG in base64.
QString samplePlate(const QColor& colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    // Every third row gets a lighter dot at each fourth pixel, and alternate rows start one pixel
    // to the right: row 0 has dots at x = 0, 4, 8, row 3 at x = 1, 5, 9. The pattern is computed,
    // not random, so a colour gives the same plate on each run.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = (y / 3) % 2; x < image.width(); x += 4)
            painter.fillRect(x, y, 1, 1, colour.lighter(115));
    }
    // The sheen is white at an alpha of 40 out of 255 over the top 20 rows, laid on after the
    // grain so that it lightens the dots too.
    painter.fillRect(QRect(0, 0, 64, 20), QColor(255, 255, 255, 40));
    // The painter has to finish with the image before the image is read for saving.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore outlive it. Base64 is plain
    // ASCII, so the Latin-1 conversion at the end loses nothing.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

class GalleryOrderEdit : public GalleryFixture {
protected:
    // Makes one stock entry. The minimum of 2.0 kg and the unit cost of 42.0 are the same for
    // every paint, so the quantity alone decides which one is low: the primer with 1.2 kg is under
    // its minimum, the black with 18.5 kg is not.
    static Powder paint(const QString& id, const QString& ral, const QString& name, bool primer, PaintCategory category,
                        double kg)
    {
        Powder powder;
        powder.id = id;
        powder.ralColor = ral;
        powder.name = name;
        powder.quantityKg = kg;
        powder.minimumKg = 2.0;
        powder.unitCost = 42.0;
        powder.isPrimer = primer;
        powder.category = category;
        return powder;
    }

    // Builds the workshop around the given orders: two customers, three paints and the rights to
    // see prices and edit orders. The ids tie it together: gate() refers to customer c-1, top coat
    // p-1 and primer p-2, so changing an id here means changing it there as well. Call it before
    // making a dialog that reads m_store.
    void loadOrders(const QList<Order>& orders)
    {
        Powder black = paint(QStringLiteral("p-1"), QStringLiteral("RAL 9005"), QStringLiteral("Czarny głęboki mat"),
                             false, PaintCategory::powder, 18.5);
        black.sampleImageBase64 = samplePlate(QColor(0x1A, 0x1A, 0x1C));
        Powder primer = paint(QStringLiteral("p-2"), QStringLiteral("RAL 7035"), QStringLiteral("Podkład epoksydowy"),
                              true, PaintCategory::powder, 1.2);
        primer.sampleImageBase64 = samplePlate(QColor(0xC5, 0xC7, 0xC4));
        Customer stalbud;
        stalbud.id = QStringLiteral("c-1");
        stalbud.name = QStringLiteral("Stalbud Sp. z o.o.");
        Customer kowalczyk;
        kowalczyk.id = QStringLiteral("c-2");
        kowalczyk.name = QStringLiteral("Jan Kowalczyk");
        // Records go in as the JSON their own toJson writes, so what the dialogs show has passed
        // through that form and not only through the structs built here.
        Json powders = Json::array();
        for (const Powder& powder :
             {black, primer,
              paint(QStringLiteral("p-3"), QStringLiteral("Klar"), QStringLiteral("Lakier bezbarwny połysk"), false,
                    PaintCategory::clearcoat, 6.0)})
            powders.push_back(powder.toJson());
        Json list = Json::array();
        for (const Order& order : orders)
            list.push_back(order.toJson());
        Json extra = Json::object();
        extra["customers"] = Json::array({stalbud.toJson(), kowalczyk.toJson()});
        extra["powders"] = powders;
        extra["orders"] = list;
        extra["canViewPrices"] = true;
        extra["canEditOrders"] = true;
        extra["powderKgPerM2"] = 0.25;
        extra["powderKgPerWheel"] = 0.4;
        loadWorkshop(extra);
    }

    // The general order that every test of this class starts from. The rim order is a changed copy
    // of it, so a field added here turns up there too unless it is reset.
    static Order gate()
    {
        Order order;
        order.id = QStringLiteral("o-1");
        order.number = QStringLiteral("ZL/2026/0042");
        order.customerId = QStringLiteral("c-1");
        order.itemName = QStringLiteral("Brama przesuwna");
        order.quantity = 3;
        order.areaM2 = 12.4;
        order.receivedAt = Instant::fromLocalFields(2026, 3, 2).value();
        order.dueAt = Instant::fromLocalFields(2026, 3, 20, 16).value();
        order.weightKg = 84.25;
        order.paintingPricePerM2 = 45.0;
        order.requiresSandblasting = true;
        // Sandblasting is billed by the hour here, with a rate of 120.0 and 1.5 hours, while
        // painting and primer carry prices per square metre. The edit dialog thus gets both ways
        // of billing in one order.
        order.sandblastingBillingMode = QStringLiteral("hour");
        order.sandblastingHourlyRate = 120.0;
        order.sandblastingHours = 1.5;
        order.requiresPrimer = true;
        order.primerPowderId = QStringLiteral("p-2");
        order.primerPricePerM2 = 12.0;
        order.reservedPowderId = QStringLiteral("p-1");
        order.addVat = true;
        // The gross sum is written in and not worked out from the prices above, so changing a
        // price leaves it as it is. With 300.00 paid of 1014.75, 714.75 is still open, which
        // agrees with the "partial" status.
        order.revenueGross = 1014.75;
        order.amountPaid = 300.0;
        order.paymentStatus = QStringLiteral("partial");
        order.powderCost = 118.2;
        order.notes = QStringLiteral("Uwaga na gwinty zawiasów — zabezpieczyć przed piaskowaniem.");
        return order;
    }
};

TEST_F(GalleryOrderEdit, EditDialogGeneralOrder)
{
    const Order order = gate();
    loadOrders({order});
    render(QStringLiteral("order-edit"), [this, order] { return new OrderEditDialog(*m_store, order, nullptr); });
    // Further down: the paint layers, whose pickers show the stock's sample pictures.
    render(QStringLiteral("order-edit-paints"), [this, order] {
        auto* dialog = new OrderEditDialog(*m_store, order, nullptr);
        // The zero timer puts the scrolling off until the event loop runs again, after this
        // function has returned the dialog; a position read right now would come before the
        // layout. With the dialog as its context, the timer's function is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, dialog, [dialog] {
            auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("dialog-body-scroll"));
            auto* primer = dialog->findChild<QWidget*>(QStringLiteral("order-primer"));
            // The primer's top edge is measured in the coordinates of the scrolled content, so the
            // primer part must lie inside that widget. The scroll bar limits the value to its own
            // range if the part is too near the end to reach the top.
            scroll->verticalScrollBar()->setValue(primer->mapTo(scroll->widget(), QPoint(0, 0)).y());
        });
        return dialog;
    });
}

TEST_F(GalleryOrderEdit, EditDialogRimAndWalkIn)
{
    Order rim = gate();
    // What isn't changed below stays as in gate(): sandblasting, the weight, the amount paid, the
    // notes and even the primer's powder id, although the primer itself is switched off.
    rim.id = QStringLiteral("o-2");
    rim.number = QStringLiteral("ZL/2026/0043");
    // The order becomes a walk-in by losing its customer id and gaining a name. The phone stays
    // empty and, further down, the due date is removed.
    rim.customerId.clear();
    rim.walkInName = QStringLiteral("Łukasz Żmuda");
    rim.walkInPhone = QString();
    rim.isWheelRenovation = true;
    rim.quantity = 4;
    rim.paintingBillingMode = QStringLiteral("set");
    rim.paintingPricePerItem = 800.0;
    rim.requiresStripping = true;
    rim.requiresPrimer = false;
    rim.dueAt.reset();
    loadOrders({rim});
    render(QStringLiteral("order-edit-rim-walk-in"), [this, rim] {
        auto* dialog = new OrderEditDialog(*m_store, rim, nullptr);
        // The walk-in's messages as after a first save press.
        startDetached(dialog->save(), dialog);
        return dialog;
    });
}

TEST_F(GalleryOrderEdit, PaymentAndSettlement)
{
    const Order order = gate();
    loadOrders({order});
    render(QStringLiteral("order-payment"), [this, order] { return new OrderPaymentDialog(*m_store, order, nullptr); });
    render(QStringLiteral("order-payment-error"), [this, order] {
        auto* dialog = new OrderPaymentDialog(*m_store, order, nullptr);
        // The amount has three decimal places, and save() is started on it after the deadline is
        // set, so both fields are filled by the time the dialog checks them.
        dialog->findChild<QLineEdit*>(QStringLiteral("order-payment-amount"))->setText(QStringLiteral("12.345"));
        dialog->setDeadline(QDate(2026, 3, 31));
        startDetached(dialog->save(), dialog);
        return dialog;
    });
    // Uses the same order as the payment pictures, so the settlement starts from 300.00 already
    // paid.
    render(QStringLiteral("order-settlement"),
           [this, order] { return new OrderSettlementDialog(*m_store, order, nullptr); });
}

TEST_F(GalleryOrderEdit, DeleteConfirmationAndInvoices)
{
    const Order order = gate();
    loadOrders({order});
    // The confirmation needs the order's number alone, so no store is passed.
    render(QStringLiteral("order-delete-confirmation"),
           [order] { return makeOrderDeleteConfirmation(nullptr, order.number); });
    // The order's register keeps its files in the test's folder.
    const InvoiceRegisterServices services{[this] { return m_dir.path(); }, QUrl()};
    render(
        QStringLiteral("order-invoices"),
        [this, order, services] {
            auto* page = new OrderInvoicesPage(*m_store, order, false, nullptr, services);
            // Drawn once its register has read what it holds: nothing of the read runs on into the next test, after the
            // store it reads through has gone.
            waitUntil([page] { return !page->screen().state().loading() && !page->screen().state().acting(); });
            return page;
        },
        // The page covers the window it opens over, as the order's card opens it.
        [](QWidget& page) {
            // This needs the page to have a parent by the time it runs. The events are then
            // processed so that the layout follows the new size.
            page.resize(page.parentWidget()->size());
            processPendingEvents();
        });
}

} // namespace
} // namespace tinctoria::test
