// The order card's actions offscreen over a store whose backend cannot be reached: the stage change and what
// follows it, the deletion with its confirmation, the edit dialog and the payment dialog.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "orders/ui/OrderActionFlows.h"
#include "orders/ui/edit/OrderEditDialog.h"
#include "orders/ui/payment/OrderPaymentDialog.h"
#include "shell/ui/ConfirmDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace tinctoria::test {
namespace {

// A flow that shows a dialog is a coroutine that stops there, so the test starts the task, finds
// the dialog under m_screen, answers it and then runs the task to its end. Flows expected to show
// none go straight to runTask. The outcome is read from the store, its queue of pending operations
// and the notice bar. m_screen is the parent handed to the flows and has to live until their task
// has finished.
class TestOrderActionFlows : public OrdersFixture {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(1000, 700);
        // notice() asks isVisible(), which is false for a child of a hidden window, so the screen
        // has to be shown.
        m_screen->show();
    }

    // Destroys the screen with the dialogs and notices under it while m_store still exists, then
    // lets the events left behind run.
    void TearDown() override
    {
        m_screen.reset();
        processPendingEvents();
    }

    Json memberData(bool owner, bool prices) const
    {
        Json data = baseData();
        data["memberRole"] = owner ? "owner" : "worker";
        data["canViewPrices"] = prices;
        return data;
    }

    // The dialog may come up a few turns of the event loop later, so the search is repeated until
    // a visible one turns up below m_screen.
    template<typename Dialog>
    Dialog* openDialog() const
    {
        Dialog* found = nullptr;
        waitUntil([&] {
            found = m_screen->findChild<Dialog*>();
            return found && found->isVisible();
        });
        return found;
    }

    QString notice() const
    {
        const auto* bar = m_screen->findChild<QLabel*>(QStringLiteral("snack-bar"));
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    std::unique_ptr<QWidget> m_screen;
};

TEST_F(TestOrderActionFlows, CollectionOpensThePaymentOnlyForMembersWhoSeePrices)
{
    Order internal = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444449"));
    internal.isInternal = true;
    internal.customerId.clear();
    struct Row {
        const char* name;
        bool prices;
        bool internalOrder;
        bool opens;
    };
    // Just the first row opens the payment: a member without prices and an internal order each
    // rule it out. The order ends up collected in all three, even though the payment dialog is
    // rejected.
    for (const Row& row : {Row{"prices", true, false, true}, Row{"no prices", false, false, false},
                           Row{"internal", true, true, false}}) {
        // A fresh store for each row, so the collected order of the row before does not carry
        // over. The earlier task has ended by then, which matters because it was given the old
        // store.
        m_store = makeStore();
        Order order = row.internalOrder ? internal : gateOrder();
        order.status = OrderStatus::painted;
        loadWithOrders({order}, memberData(false, row.prices));

        QCoro::Task<void> change = changeOrderStage(m_screen.get(), *m_store, order.id, OrderStatus::collected);
        if (row.opens) {
            auto* payment = openDialog<OrderPaymentDialog>();
            ASSERT_NE(payment, nullptr) << row.name;
            EXPECT_EQ(payment->windowTitle(), QStringLiteral("Płatność ZL/2026/0001"));
            payment->reject();
        }
        // In the rows without a dialog this is a check as well: a flow waiting for an answer would
        // not come to its end here.
        runTask(std::move(change));
        EXPECT_EQ(m_store->orderById(order.id)->status, OrderStatus::collected) << row.name;
        if (!row.opens) {
            EXPECT_EQ(m_screen->findChild<OrderPaymentDialog*>(), nullptr) << row.name;
        }
        processPendingEvents();
    }
}

TEST_F(TestOrderActionFlows, SameStageDoesNothingAndPaintingShowsTheCostNotice)
{
    Order order = gateOrder();
    loadWithOrders({order});
    // The order is already accepted, so the call queues nothing and shows no notice; the notice
    // read further down thus belongs to the change to painted.
    runTask(changeOrderStage(m_screen.get(), *m_store, order.id, OrderStatus::accepted));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(notice(), QString());

    runTask(changeOrderStage(m_screen.get(), *m_store, order.id, OrderStatus::painted));
    EXPECT_EQ(m_store->orderById(order.id)->status, OrderStatus::painted);
    EXPECT_EQ(notice(), QStringLiteral("Koszty policzone: farba 40.00 zł."));
}

// Cancelling leaves the order in the store. Confirming removes it there at once, with no
// connection, and the notice tells that the removal is still to be sent.
TEST_F(TestOrderActionFlows, DeletionAsksFirstAndTellsItWaitsForTheConnection)
{
    const Order order = gateOrder();
    loadWithOrders({order});

    QCoro::Task<void> cancelled = confirmDeleteOrder(m_screen.get(), *m_store, order.id);
    auto* box = openDialog<ConfirmDialog>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Usunąć zlecenie?"));
    EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("Zlecenie ZL/2026/0001, jego elementy")));
    box->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    runTask(std::move(cancelled));
    EXPECT_TRUE(m_store->orderById(order.id).has_value());
    // findChild gives a single match, so what the first box left to clean up is run before the
    // second one is searched for.
    processPendingEvents();

    QCoro::Task<void> confirmed = confirmDeleteOrder(m_screen.get(), *m_store, order.id);
    box = openDialog<ConfirmDialog>();
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    runTask(std::move(confirmed));
    EXPECT_FALSE(m_store->orderById(order.id).has_value());
    EXPECT_EQ(notice(), QStringLiteral("Usunięcie zapisane na urządzeniu. Zostanie wysłane po odzyskaniu połączenia."));
}

// The order has both the painted stage and a coating record, 1.0 kg used on 4.0 m². Adding a
// primer must then fail inside the open dialog and leave the stored order as it was.
TEST_F(TestOrderActionFlows, EditOfAPaintedOrdersLayersIsRefusedInTheDialog)
{
    Order order = gateOrder();
    order.status = OrderStatus::painted;
    Json data = baseData();
    CoatingRecord record;
    record.orderId = order.id;
    record.createdAt = Instant::fromLocalFields(2026, 1, 2).value();
    record.areaM2 = 4.0;
    record.powderUsedKg = 1.0;
    data["coatingRecords"] = Json::array({record.toJson()});
    loadWithOrders({order}, data);

    QCoro::Task<OrderEditClosing> editing = showOrderEditDialog(m_screen.get(), *m_store, order.id);
    auto* dialog = openDialog<OrderEditDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edytuj ZL/2026/0001"));
    dialog->findChild<QCheckBox*>(QStringLiteral("order-primer-switch"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("order-edit-save"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog->errorText().isEmpty(); }));
    EXPECT_EQ(dialog->errorText(),
              QStringLiteral("Farby zostały już rozliczone w magazynie. Nie można zmienić warstw po malowaniu."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(m_store->orderById(order.id)->requiresPrimer);

    // The refused save did not close the dialog and the task still waits on it; cancelling lets
    // the task end.
    dialog->findChild<QPushButton*>(QStringLiteral("order-edit-cancel"))->click();
    EXPECT_EQ(runTask(std::move(editing)), OrderEditClosing::cancelled);
}

TEST_F(TestOrderActionFlows, AnUndatedOrderStaysUndatedAfterSavingAnotherField)
{
    Order order = gateOrder();
    order.dueAt.reset();
    loadWithOrders({order});

    QCoro::Task<OrderEditClosing> editing = showOrderEditDialog(m_screen.get(), *m_store, order.id);
    auto* dialog = openDialog<OrderEditDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("order-edit-due-date"))->text(),
              QStringLiteral("Termin: nie ustalono"));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("order-edit-notes"))->setPlainText(QStringLiteral("Pilne"));
    dialog->findChild<QPushButton*>(QStringLiteral("order-edit-save"))->click();
    EXPECT_EQ(runTask(std::move(editing)), OrderEditClosing::saved);

    const Order saved = *m_store->orderById(order.id);
    EXPECT_EQ(saved.notes, QStringLiteral("Pilne"));
    EXPECT_FALSE(saved.dueAt.has_value());
    // An unset date must not turn into some default day on its way through the dialog. It is sent
    // as an explicit null, since at() throws on a missing key.
    EXPECT_TRUE(lastPayload().at("changes").at("due_at").is_null());
}

TEST_F(TestOrderActionFlows, PaymentDialogRefusesAThirdDecimalThenSaves)
{
    Order order = gateOrder();
    order.revenueGross = 100.0;
    loadWithOrders({order}, memberData(false, true));

    QCoro::Task<void> paying = openOrderPayment(m_screen.get(), *m_store, order.id);
    auto* dialog = openDialog<OrderPaymentDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("order-payment-amount"));
    EXPECT_EQ(amount->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("order-payment-outstanding"))->text(),
              QStringLiteral("Pozostało do zapłaty: 100.00 zł"));
    amount->setText(QStringLiteral("12.345"));
    // save() is called directly so that its task can be run to the end and the error read right
    // after it.
    runTask(dialog->save());
    EXPECT_EQ(dialog->errorText(),
              QStringLiteral("Podaj prawidłową kwotę zapłaty, maksymalnie z dwoma miejscami po przecinku."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    // The comma is accepted as the decimal sign. 99.99 of 100.00 is one hundredth short, so the
    // status becomes partial.
    amount->setText(QStringLiteral("99,99"));
    dialog->setDeadline(QDate(2026, 3, 15));
    dialog->findChild<QPushButton*>(QStringLiteral("order-payment-save"))->click();
    runTask(std::move(paying));
    const Order saved = *m_store->orderById(order.id);
    EXPECT_EQ(saved.paymentStatus, QStringLiteral("partial"));
    EXPECT_EQ(lastPayload().at("changes").at("payment_due_at"), "2026-03-15");
}

// The member in the payment test, who is not the owner, gets the dialog without a connection. For
// the owner the flow ends with a notice instead, and nothing is left waiting.
TEST_F(TestOrderActionFlows, OwnerOfflineGetsTheInvoiceCheckNoticeInsteadOfTheDialog)
{
    Order order = gateOrder();
    loadWithOrders({order}, memberData(true, true));
    runTask(openOrderPayment(m_screen.get(), *m_store, order.id));
    EXPECT_EQ(m_screen->findChild<OrderPaymentDialog*>(), nullptr);
    EXPECT_EQ(notice(),
              QStringLiteral("Nie można sprawdzić rozliczeń faktury. Połącz się z internetem i spróbuj ponownie."));
}

} // namespace
} // namespace tinctoria::test
