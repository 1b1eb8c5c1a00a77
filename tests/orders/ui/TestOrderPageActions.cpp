// What the order page's buttons and its cards' actions open once the page is wired as the main shell wires it.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "orders/labels/OrderQrPayload.h"
#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/list/OrderListScreen.h"
#include "orders/ui/pages/OrderPageActions.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace tinctoria::test {
namespace {

class TestOrderPageActions : public OrdersFixture {
protected:
    std::unique_ptr<OrderListScreen> showPage()
    {
        OrderListScreenServices services;
        services.views = std::make_shared<OrderListViewStore>([this] { return m_views.path(); });
        auto page = std::make_unique<OrderListScreen>(*m_store, false, services);
        connectOrderPageActions(page.get(), *m_store, ContactServices{});
        page->resize(1280, 900);
        page->show();
        waitUntil([&] { return !page->state().loading(); });
        processPendingEvents();
        return page;
    }

    // The class of the dialog now open, closing it; empty when none is open.
    static QString closeOpenDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                const QString name = QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
                processPendingEvents();
                return name;
            }
        }
        return {};
    }

    static QString snackText(QWidget& page)
    {
        auto* bar = page.window()->findChild<QLabel*>(QStringLiteral("snack-bar"));
        return bar && bar->isVisible() ? bar->text() : QString();
    }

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
    for (const auto& [button, dialog] : rows) {
        auto* control = page->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(control, nullptr) << button;
        control->click();
        processPendingEvents();
        EXPECT_EQ(closeOpenDialog(), QString::fromLatin1(dialog)) << button;
    }
}

TEST_F(TestOrderPageActions, CardActionsOpenTheirDialogsOrSayTheyAreInPreparation)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = showPage();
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
    EXPECT_EQ(closeOpenDialog(), QString());
    EXPECT_EQ(snackText(*page), QStringLiteral("Ta część programu jest w przygotowaniu."));
}

TEST_F(TestOrderPageActions, OrderDetailsOpenTheLabelDialog)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = showPage();
    page->cardActions()->trigger(OrderCardAction::open, order.id);
    processPendingEvents();
    QDialog* details = nullptr;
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
    emit field->returnPressed();
    processPendingEvents();
    EXPECT_EQ(closeOpenDialog(), QStringLiteral("tinctoria::OrderDetailsDialog"));
}

TEST_F(TestOrderPageActions, EmptyPhotoTileAsksForTheKindOfPhoto)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = showPage();
    Q_EMIT page->cardActions()->addPhotoRequested(order.id);
    processPendingEvents();
    EXPECT_EQ(closeOpenDialog(), QStringLiteral("tinctoria::PhotoKindPicker"));
}

} // namespace
} // namespace tinctoria::test
