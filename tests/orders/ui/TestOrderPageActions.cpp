// What the order page's buttons and its cards' actions open once the page is wired as the main shell wires it.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/list/OrderListScreen.h"
#include "orders/ui/pages/OrderPageActions.h"
#include "tracking/OrderListScreenState.h"
#include "tracking/OrderListViewStore.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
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
