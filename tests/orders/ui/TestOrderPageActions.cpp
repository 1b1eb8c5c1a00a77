// What the order page's buttons and its cards' actions open once the page is wired as the main shell wires it.

#include "support/AppDataOverride.h"
#include "support/OrdersFixture.h"
#include "support/PdfReading.h"
#include "support/RunTask.h"

#include "documents/ui/OrderProtocolPreview.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "orders/CustomerContact.h"
#include "orders/labels/OrderQrPayload.h"
#include "orders/ui/OrderCardBadges.h"
#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/list/OrderListScreen.h"
#include "orders/ui/pages/OrderPageActions.h"
#include "orders/ui/pricing/OrderCardWarnings.h"
#include "stock/ui/PaintDemandScreen.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace tinctoria::test {
namespace {

// These tests open the order list over the fixture's store, wire it with the page actions, and
// check which window follows a button click, a triggered card action or an emitted request. A test
// first loads orders into the store, then calls showPage, and after each action runs the pending
// events before it looks for the result. Ordinary dialogs are found among the application's
// top-level widgets, while the paint demand page and the protocol preview are searched for as
// children of the page or its window. Dialogs are closed between steps, because the lookup takes a
// visible match and an old one would hide a missing new one.
class TestOrderPageActions : public OrdersFixture {
protected:
    // The page works on the fixture's store by reference, so orders must be loaded before this
    // call and the store must outlive the returned page. The caller owns the page.
    std::unique_ptr<OrderListScreen> showPage()
    {
        OrderListScreenServices services;
        // The view store asks for its folder through a callback, which here answers with the
        // test's temporary folder, so saved list views stay out of the user's own data.
        services.views = std::make_shared<OrderListViewStore>([this] { return m_views.path(); });
        auto page = std::make_unique<OrderListScreen>(*m_store, false, services);
        connectOrderPageActions(page.get(), *m_store, ContactServices{});
        page->resize(1280, 900);
        page->show();
        // Loading finishes through the event loop. Handing the page over earlier would let a test
        // trigger an action for an order the page has not taken in yet.
        waitUntil([&] { return !page->state().loading(); });
        processPendingEvents();
        return page;
    }

    // The class of the dialog now open, closing it; empty when none is open.
    static QString closeOpenDialog()
    {
        // The application's list also holds hidden windows, such as the page's closed dialogs that
        // are not deleted yet, so visibility decides and not mere existence.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                // The name is copied before the dialog is rejected, because running the events
                // afterwards may delete it. The meta-object's name carries the namespace, which is
                // why the tests compare with "tinctoria::NewOrderDialog" and not with the bare
                // class name.
                const QString name = QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
                processPendingEvents();
                // Returning at once also ends the walk over the widget list, whose remaining
                // pointers may be stale after the events have run.
                return name;
            }
        }
        return {};
    }

    // The shown dialog of that class, if any.
    static QDialog* shownDialog(const char* className)
    {
        // Unlike closeOpenDialog this leaves the dialog open, so it suits tests that work inside
        // it or have two dialogs on screen. The match by name also accepts subclasses.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->inherits(className))
                return qobject_cast<QDialog*>(widget);
        }
        return nullptr;
    }

    // The bar is searched for from the window, not from the page itself. A missing bar and a
    // hidden one both give an empty text, so an old notice that has gone away does not count.
    static QString snackText(QWidget& page)
    {
        auto* bar = page.window()->findChild<QLabel*>(QStringLiteral("snack-bar"));
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    // Removed with its contents when the fixture is destroyed, after the page local to the test
    // body has gone. The details test puts its application data here too.
    QTemporaryDir m_views;
};

TEST_F(TestOrderPageActions, HeaderButtonsOpenTheEditorAndTheTemplates)
{
    loadWithOrders({gateOrder()});
    auto page = showPage();
    const std::pair<const char*, const char*> rows[] = {
        {"order-list-primary", "tinctoria::NewOrderDialog"},
        {"order-list-template", "tinctoria::OrderTemplatePickerDialog"},
    };
    // Closing the dialog inside the round keeps the second button from being judged by the first
    // one's dialog. If nothing opened, the helper returns an empty name and the comparison fails
    // with the button's name in the message.
    for (const auto& [button, dialog] : rows) {
        auto* control = page->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(control, nullptr) << button;
        control->click();
        processPendingEvents();
        EXPECT_EQ(closeOpenDialog(), QString::fromLatin1(dialog)) << button;
    }
}

TEST_F(TestOrderPageActions, MissingPaintsLaysTheDemandPageOverTheOrderPageUntilBack)
{
    loadWithOrders({gateOrder()});
    auto page = showPage();
    page->findChild<QPushButton*>(QStringLiteral("order-list-paints"))->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<PaintDemandScreen*>() != nullptr; }));
    // A guarded pointer turns null when the widget is deleted, so the test can look at it after
    // the way back without touching freed memory.
    QPointer<PaintDemandScreen> demand = page->findChild<PaintDemandScreen*>();
    EXPECT_TRUE(demand->isVisible());
    // Geometry is given in the parent's coordinates, so equality with the page's rectangle means
    // an offset of 0,0 and the page's full size.
    EXPECT_EQ(demand->geometry(), page->rect()) << "the whole order page is covered";
    EXPECT_FALSE(demand->findChild<QLabel*>(QStringLiteral("paint-demand-source"))->text().isEmpty());

    demand->findChild<QAbstractButton*>(QStringLiteral("overlay-back"))->click();
    // Right after the click the overlay may be hidden or already deleted, and both count as
    // closed.
    EXPECT_FALSE(demand && demand->isVisible());
    // A deletion asked for with deleteLater waits for the event loop. Sending the deferred-delete
    // events by hand carries it out now, so the next check proves the overlay is destroyed and not
    // just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(demand.isNull());
    EXPECT_TRUE(page->isVisible());
}

TEST_F(TestOrderPageActions, CardActionsOpenTheirDialogs)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = showPage();
    // Editing and completing a quote share one dialog class, so this table shows that both open it
    // but not how they differ inside.
    const std::pair<OrderCardAction, const char*> rows[] = {
        {OrderCardAction::edit, "tinctoria::OrderEditDialog"},
        {OrderCardAction::completeQuote, "tinctoria::OrderEditDialog"},
        {OrderCardAction::addElement, "tinctoria::OrderElementDialog"},
        {OrderCardAction::settlement, "tinctoria::OrderSettlementDialog"},
        {OrderCardAction::quality, "tinctoria::QualityIssueDialog"},
        {OrderCardAction::open, "tinctoria::OrderDetailsDialog"},
        {OrderCardAction::qrCode, "tinctoria::OrderQrLabelDialog"},
        {OrderCardAction::gallery, "tinctoria::OrderPhotosDialog"},
    };
    for (const auto& [action, dialog] : rows) {
        page->cardActions()->trigger(action, order.id);
        processPendingEvents();
        EXPECT_EQ(closeOpenDialog(), QString::fromLatin1(dialog)) << dialog;
    }

    page->cardActions()->trigger(OrderCardAction::measurements, order.id);
    processPendingEvents();
    EXPECT_EQ(closeOpenDialog(), QStringLiteral("tinctoria::CoatingMeasurementsDialog"));
    page->cardActions()->trigger(OrderCardAction::assign, order.id);
    processPendingEvents();
    EXPECT_EQ(closeOpenDialog(), QStringLiteral("tinctoria::AssignWorkSheet"));
    // The snack bar is checked once after all the actions. An action answered with a notice would
    // also have failed its own row, as no dialog would have been found.
    EXPECT_EQ(snackText(*page), QString()) << "no card action is left in preparation";
}

TEST_F(TestOrderPageActions, ProtocolButtonsPreviewTheProtocolsOverTheWindow)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = showPage();
    const std::pair<OrderCardAction, const char*> rows[] = {
        {OrderCardAction::acceptanceProtocol, "Protokół przyjęcia"},
        {OrderCardAction::releaseProtocol, "Protokół wydania"},
    };
    for (const auto& [action, title] : rows) {
        page->cardActions()->trigger(action, order.id);
        processPendingEvents();
        // The preview is a child laid over the window, so the search starts from the window and
        // not from the list of top-level dialogs.
        QPointer<OrderProtocolPreview> preview = page->window()->findChild<OrderProtocolPreview*>();
        ASSERT_NE(preview, nullptr) << title;
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->geometry(), page->window()->rect()) << "the whole window is covered";
        EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("protocol-heading"))->text(),
                  order.number + QStringLiteral(" • Jan Kowalski"));
        // The PDF is made after the preview appears. Reading the bytes before they arrive would
        // give an empty document.
        ASSERT_TRUE(waitUntil([&] { return !preview->state().pdfBytes().isEmpty(); }));
        // The store's company and customer on the protocol the title names.
        EXPECT_TRUE(ReadPdf(preview->state().pdfBytes())
                        .text()
                        .startsWith(QStringLiteral("Lakiernia Test\n") + QString::fromUtf8(title) + QStringLiteral("\n")
                                    + order.number))
            << title;
        preview->findChild<QPushButton*>(QStringLiteral("protocol-close"))->click();
        // Carrying out the deletion here matters for the next round too, where findChild could
        // otherwise return the acceptance preview while the release protocol is being checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(preview.isNull());
    }
}

TEST_F(TestOrderPageActions, ProtocolOfAWorkshopWithoutANameAndOfAnOrderWithoutACustomer)
{
    Order known = gateOrder();
    Order orphan = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    orphan.number = QStringLiteral("ZL/2026/0099");
    // The order keeps a customer id of its own choosing in place of the fixture's, so the protocol
    // has no customer to name.
    orphan.customerId = QStringLiteral("55555555-5555-4555-8555-555555555555");
    Json data = baseData();
    // Without a company name the document starts with the plain word "Lakiernia", where the other
    // protocol test expects "Lakiernia Test".
    data.erase("companyName");
    loadWithOrders({known, orphan}, data);
    auto page = showPage();

    page->cardActions()->trigger(OrderCardAction::releaseProtocol, orphan.id);
    processPendingEvents();
    EXPECT_EQ(page->window()->findChild<OrderProtocolPreview*>(), nullptr);

    // The same page is used again, which shows that the request that opened nothing does not block
    // a later one for a complete order.
    page->cardActions()->trigger(OrderCardAction::releaseProtocol, known.id);
    processPendingEvents();
    QPointer<OrderProtocolPreview> preview = page->window()->findChild<OrderProtocolPreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !preview->state().pdfBytes().isEmpty(); }));
    EXPECT_TRUE(ReadPdf(preview->state().pdfBytes()).text().startsWith(QStringLiteral("Lakiernia\nProtokół wydania")));
    preview->findChild<QPushButton*>(QStringLiteral("protocol-close"))->click();
}

TEST_F(TestOrderPageActions, OrderDetailsOpenTheLabelDialog)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = showPage();
    page->cardActions()->trigger(OrderCardAction::open, order.id);
    processPendingEvents();
    QDialog* details = nullptr;
    // The details stay open while the label is opened from them, so both dialogs are looked up by
    // class. Closing the first visible one could hit either.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits("tinctoria::OrderDetailsDialog"))
            details = qobject_cast<QDialog*>(widget);
    }
    ASSERT_NE(details, nullptr);
    auto* qr = details->findChild<QPushButton*>(QStringLiteral("details-qr"));
    ASSERT_NE(qr, nullptr);
    qr->click();
    processPendingEvents();
    QDialog* label = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits("tinctoria::OrderQrLabelDialog"))
            label = qobject_cast<QDialog*>(widget);
    }
    ASSERT_NE(label, nullptr);
    label->reject();
    details->reject();
    processPendingEvents();
}

TEST_F(TestOrderPageActions, DetailsFromTheCardShowTheWholeOrderAndTextTheGreeting)
{
    Order order = gateOrder();
    // The shortage follows from 0.25 kg per square metre: 100 m² need 25 kg, and 10 kg in stock
    // leave 15 kg missing.
    order.areaM2 = 100.0; // 25 kg of top coat against 10 kg in stock
    Json data = baseData();
    data["customers"][0]["phone"] = "600100200";
    loadWithOrders({order}, data);
    auto page = showPage();
    page->cardActions()->trigger(OrderCardAction::open, order.id);
    processPendingEvents();
    QDialog* details = shownDialog("tinctoria::OrderDetailsDialog");
    ASSERT_NE(details, nullptr);

    // The badges, the service scope with its paints and the planned paint usage, as on the card.
    auto* badges = details->findChild<OrderCardBadges*>();
    ASSERT_NE(badges, nullptr);
    EXPECT_EQ(badges->texts(), QStringList{QStringLiteral("Wycena do uzupełnienia")});
    EXPECT_NE(details->findChild<QWidget*>(QStringLiteral("order-service-scope")), nullptr);
    auto* usage = details->findChild<OrderCardWarnings*>();
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->lines(), QStringList{QStringLiteral(
                                  "Farba nawierzchniowa • RAL 9005 • Farba RAL 9005: potrzeba 25.000 kg, w magazynie "
                                  "10.000 kg.")});
    // The usage follows the stock while the details are open.
    EXPECT_EQ(runTask(m_store->adjustPowderStock(*m_store->powderById(topcoatCard), 20.0, QStringLiteral("delivery"),
                                                 QString())),
              std::nullopt);
    processPendingEvents();
    EXPECT_TRUE(usage->lines().isEmpty());

    // The SMS choice opens the text with the greeting, not the ready-for-collection template.
    details->findChild<QPushButton*>(QStringLiteral("contact-sms"))->click();
    processPendingEvents();
    QDialog* sms = shownDialog("tinctoria::CustomerSmsDialog");
    ASSERT_NE(sms, nullptr);
    EXPECT_EQ(sms->findChild<QPlainTextEdit*>(QStringLiteral("sms-message"))->toPlainText(),
              orderContactGreeting(order));
    sms->reject();
    processPendingEvents();

    // "Wystaw ze zlecenia" closes the details and opens the order's invoices, which open the editor of a new
    // document of the order once they have loaded. The register keeps its files in the test's folder.
    const AppDataOverride appData(m_views.filePath(QStringLiteral("appdata")).toUtf8());
    auto* invoice = details->findChild<QPushButton*>(QStringLiteral("details-invoice"));
    ASSERT_NE(invoice, nullptr);
    invoice->click();
    processPendingEvents();
    EXPECT_FALSE(details->isVisible());
    QPointer<QDialog> invoices = shownDialog("tinctoria::OrderInvoicesPage");
    ASSERT_NE(invoices, nullptr);
    // The editor opens only after the invoices have loaded, so one round of pending events is not
    // enough here.
    ASSERT_TRUE(waitUntil([] { return shownDialog("tinctoria::InvoiceEditorScreen") != nullptr; }));
    auto* editor = qobject_cast<InvoiceEditorScreen*>(shownDialog("tinctoria::InvoiceEditorScreen"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->state().orderId(), order.id);
    // The page goes with the editor over it.
    delete invoices.data();
    processPendingEvents();
    EXPECT_EQ(shownDialog("tinctoria::InvoiceEditorScreen"), nullptr);
}

TEST_F(TestOrderPageActions, ScanButtonOpensTheScannedOrder)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = showPage();
    page->findChild<QPushButton*>(QStringLiteral("order-list-scan"))->click();
    processPendingEvents();
    auto* field = page->window()->findChild<QLineEdit*>(QStringLiteral("order-qr-scan-field"));
    ASSERT_NE(field, nullptr);
    field->setText(buildOrderQrPayload(companyA, order.id));
    // Setting the text does not send returnPressed, so the signal is emitted by hand in place of
    // the Enter key that ends a scan.
    emit field->returnPressed();
    processPendingEvents();
    EXPECT_EQ(closeOpenDialog(), QStringLiteral("tinctoria::OrderDetailsDialog"));
}

TEST_F(TestOrderPageActions, EmptyPhotoTileAsksForTheKindOfPhoto)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = showPage();
    // The signal is emitted directly in place of a tap on the tile, so this checks the page's
    // wiring and not the tile's own mouse handling. The picker is then rejected, so no photo is
    // asked for.
    Q_EMIT page->cardActions()->addPhotoRequested(order.id);
    processPendingEvents();
    EXPECT_EQ(closeOpenDialog(), QStringLiteral("tinctoria::PhotoKindPicker"));
}

} // namespace
} // namespace tinctoria::test
