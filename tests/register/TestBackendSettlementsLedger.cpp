// The owner settles an order's invoice from the settlements ledger against the local backend: the payment entered in
// the register's payment dialog reaches the server's invoice operation, the document's history and the order.

#include "support/RegisterBackendFixture.h"

#include "base/StartDetached.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/OrderInvoicesPage.h"
#include "register/ui/ledger/SettlementsLedgerScreen.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>

namespace tinctoria {
namespace {

using test::control;

// Adds nothing to the fixture, which supplies the device, services and server that the test below
// works with.
class TestBackendSettlementsLedger : public test::RegisterBackendFixture {};

TEST_F(TestBackendSettlementsLedger, APaymentAddedFromTheLedgerReachesTheServerAndTheOrder)
{
    const QString orderId = insertOrder();
    const std::optional<Order> order = m_device->orderById(orderId);
    ASSERT_TRUE(order);
    QWidget window;
    window.resize(1280, 860);
    window.show();
    QPointer<OrderInvoicesPage> page = new OrderInvoicesPage(*m_device, *order, true, &window, services());
    page->resize(window.size());
    page->open();
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(issueInEditor(editor));
    // This reference points into the page's screen, so it must not be read once the page is gone;
    // the wait at the end checks the page first for that reason.
    InvoiceRegisterState& state = page->screen().state();
    ASSERT_TRUE(test::waitUntil([&] { return !state.loading() && state.documents().size() == 1; }));
    const Invoice issued = state.documents().first();

    startDetached(state.openSettlementsSheet(), &state);
    // The ledger turns up only while events run, so the wait searches for it again on each pass
    // and ends once its data is loaded and it is idle.
    SettlementsLedgerScreen* ledger = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        ledger = window.findChild<SettlementsLedgerScreen*>();
        return ledger && ledger->state().data() && !ledger->state().busy();
    }));
    test::processPendingEvents();
    auto* settle = ledger->findChild<QAbstractButton*>(QStringLiteral("ledger-settle-s-") + issued.id);
    ASSERT_NE(settle, nullptr);
    ASSERT_TRUE(settle->isEnabled());
    settle->click();
    QDialog* dialog = test::waitForDialog("payment-dialog");
    ASSERT_NE(dialog, nullptr);
    // The dialog offers what is left to pay: the whole invoice.
    test::press(dialog, "payment-save");
    // The null and empty checks come before first(), so a reload in progress just keeps the wait
    // going instead of reading a missing entry.
    ASSERT_TRUE(test::waitUntil([&] {
        return ledger->state().data() && !ledger->state().busy() && !ledger->state().data()->entries.isEmpty()
               && ledger->state().data()->entries.first().remaining.isZero();
    }));
    EXPECT_EQ(ledger->state().data()->entries.first().settled, BigInteger(69188));

    const Json money =
        server().sql(QStringLiteral("select amount_paid::text as paid, payment_status from orders where id = $1::uuid"),
                     {utf8(orderId)})[0];
    EXPECT_EQ(text(money.at("payment_status")), QStringLiteral("paid"));
    // Exactly one payment event is expected, so a payment recorded twice would fail here even
    // though the order already reads as paid.
    const Json events = server().sql(QStringLiteral("select count(*)::int as n from invoice_events where invoice_id "
                                                    "= $1::uuid and event = 'payment'"),
                                     {utf8(issued.id)});
    EXPECT_EQ(events[0].at("n"), 1);

    ledger->finish();
    test::closeOpenDialogs();
    // Work still running would use the page's state, so the page is deleted only after loading and
    // acting have ended. If closing already removed it, the QPointer is null and the state is left
    // unread.
    EXPECT_TRUE(test::waitUntil([&] { return !page || (!state.loading() && !state.acting()); }));
    delete page.data();
}

} // namespace
} // namespace tinctoria
