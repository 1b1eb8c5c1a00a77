// The own payments page of a received invoice offscreen: a payment added through its dialog, the question before a
// twin entry, a reversal with its reason check, and the page without access.

#include "support/FaXmlFixture.h"
#include "support/LocalZone.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/ui/PurchasePaymentsScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tinctoria;
using test::runTask;

namespace test_purchase_payments_screen {

// The key under which the payments are filed: the screen is opened with it and the tests count the
// store's entries by it.
const QString number = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");

class TestPurchasePaymentsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder to write to.
        ASSERT_TRUE(m_dir.isValid());
        // With the time fixed, two payments entered one after the other get the same prefilled
        // date, which the question about a twin entry depends on.
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        m_payments = std::make_shared<PurchasePaymentStore>(m_dir.path(), QStringLiteral("firma-1"),
                                                            QStringLiteral("7792389217"));
        runTask(m_payments->load());
        m_window.resize(1000, 800);
        // isVisible() is true only when the ancestors are shown too, so without this the
        // visibility checks would fail however the page behaved.
        m_window.show();
    }
    void TearDown() override
    {
        test::closeOpenDialogs();
        // Deleted while the store and the window still exist. The QPointer is null if no screen
        // was opened or it is already gone, and deleting null does nothing.
        delete m_screen.data();
        Clock::setFixed(std::nullopt);
    }

    PurchasePaymentsScreen& open()
    {
        m_screen =
            new PurchasePaymentsScreen(&m_window, {.payments = m_payments,
                                                   .ksefNumber = number,
                                                   .invoice = FaXmlInvoice::parseBytes(test::FaXmlFixture().bytes()),
                                                   .hasAccess = [this] { return m_access; }});
        m_screen->show();
        // Without access the page is returned at once. The result of the wait is not asserted,
        // since gtest's ASSERT macros work only in functions returning void; a timeout shows up in
        // the checks that follow.
        if (m_access)
            test::waitUntil([this] { return !m_screen->state().busy(); });
        return *m_screen;
    }

    QString text(const char* name) const
    {
        auto* label = test::control<QLabel>(m_screen, name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    // Adds a payment through the dialog with the amount as prefilled.
    void addPrefilledPayment()
    {
        test::press(m_screen, "purchase-payments-add");
        QDialog* dialog = test::waitForDialog("purchase-payment-entry-dialog");
        // A failure here ends only this helper, not the test that called it, so the caller still
        // has to wait for the entry to appear in the store.
        ASSERT_NE(dialog, nullptr);
        test::press(dialog, "purchase-payment-save");
    }

    // Declared first and therefore destroyed last: the folder is removed from disk only after the
    // store that writes to it has been released.
    QTemporaryDir m_dir;
    const test::LocalZone m_zone;
    std::shared_ptr<PurchasePaymentStore> m_payments;
    QWidget m_window;
    QPointer<PurchasePaymentsScreen> m_screen;
    // Has to be set before open() for the page without access, as open() itself looks at it to
    // decide whether to wait.
    bool m_access = true;
};

TEST_F(TestPurchasePaymentsScreen, APaymentAddedThroughTheDialogSettlesTheInvoice)
{
    PurchasePaymentsScreen& screen = open();
    EXPECT_EQ(text("purchase-payments-due"), QStringLiteral("1 230,00 PLN"));
    EXPECT_EQ(text("purchase-payments-balance-status"), QStringLiteral("Nierozliczona"));
    EXPECT_TRUE(test::control<QPushButton>(&screen, "purchase-payments-mark-paid")->isEnabled());

    test::press(&screen, "purchase-payments-add");
    QDialog* dialog = test::waitForDialog("purchase-payment-entry-dialog");
    ASSERT_NE(dialog, nullptr);
    auto* amount = test::control<QLineEdit>(dialog, "purchase-payment-amount");
    // The field is prefilled with the whole amount due, written without the thousands space and
    // currency of the label. It stays editable here, so a part payment can be entered.
    EXPECT_EQ(amount->text(), QStringLiteral("1230,00"));
    EXPECT_FALSE(amount->isReadOnly());
    test::press(dialog, "purchase-payment-save");

    // The save runs asynchronously, so the test waits for the message on the page before it reads
    // the balance: 1230,00 due less 1230,00 paid leaves 0,00.
    ASSERT_TRUE(test::waitUntil(
        [&] { return text("purchase-payments-status") == QStringLiteral("Rozliczenie zapisane na tym urządzeniu."); }));
    EXPECT_EQ(text("purchase-payments-due"), QStringLiteral("0,00 PLN"));
    EXPECT_EQ(text("purchase-payments-balance-status"), QStringLiteral("Rozliczona"));
    EXPECT_FALSE(test::control<QPushButton>(&screen, "purchase-payments-mark-paid")->isEnabled());
    EXPECT_EQ(m_payments->committedEntries(number).size(), 1);
}

TEST_F(TestPurchasePaymentsScreen, ATwinEntryAsksAndAnUnreadableAmountIsRefusedInTheDialog)
{
    PurchasePaymentsScreen& screen = open();
    test::press(&screen, "purchase-payments-add");
    QDialog* dialog = test::waitForDialog("purchase-payment-entry-dialog");
    ASSERT_NE(dialog, nullptr);
    // Three decimal places are one too many. The dialog must stay open with its error, and the
    // same dialog then takes the corrected amount, so a typing mistake does not cost the rest of
    // the entry.
    test::typeInto(test::control<QLineEdit>(dialog, "purchase-payment-amount"), QStringLiteral("100,555"));
    test::press(dialog, "purchase-payment-save");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(test::control<QLabel>(dialog, "purchase-payment-error")->text(),
              QStringLiteral("Podaj kwotę z maksymalnie 2 miejscami po przecinku."));
    test::typeInto(test::control<QLineEdit>(dialog, "purchase-payment-amount"), QStringLiteral("100"));
    test::press(dialog, "purchase-payment-save");
    ASSERT_TRUE(test::waitUntil([&] { return m_payments->committedEntries(number).size() == 1; }));
    // The entry can be in the store before the screen has finished its action, so the second
    // dialog is opened only once the screen is free again.
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().busy(); }));

    test::press(&screen, "purchase-payments-add");
    QDialog* second = test::waitForDialog("purchase-payment-entry-dialog");
    ASSERT_NE(second, nullptr);
    // Written differently from the first "100" but equal in value, so the twin is recognised by
    // the amount and not by the typed text. Date and method are left as the dialog offers them,
    // the same as before.
    test::typeInto(test::control<QLineEdit>(second, "purchase-payment-amount"), QStringLiteral("100,00"));
    test::press(second, "purchase-payment-save");
    QDialog* question = test::waitForDialog("purchase-extra-dialog");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(test::control<QLabel>(question, "confirm-informative")
                    ->text()
                    .startsWith(QStringLiteral("Podobny wpis z tą samą kwotą, datą i sposobem już istnieje.")));
    // Refusing the question must leave the store as it was: one entry, not two.
    test::press(question, "purchase-extra-cancel");
    test::processPendingEvents();
    EXPECT_EQ(m_payments->committedEntries(number).size(), 1);
}

TEST_F(TestPurchasePaymentsScreen, AReversalNeedsAReasonAndStrikesTheEntryOut)
{
    PurchasePaymentsScreen& screen = open();
    addPrefilledPayment();
    ASSERT_TRUE(test::waitUntil([&] { return m_payments->committedEntries(number).size() == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().busy(); }));
    // The id is known only once the payment exists, and the names of the row's controls end in it,
    // so they are put together at run time.
    const QString paid = m_payments->committedEntries(number).at(0).id();
    // Kept in a variable because the name is used again after the reversal. The other names are
    // temporaries, which live just long enough for the call they are passed to.
    const QByteArray reverseName = (QStringLiteral("purchase-entry-reverse-") + paid).toLatin1();
    test::press(&screen, (QStringLiteral("purchase-entry-title-") + paid).toLatin1().constData());
    test::press(&screen, reverseName.constData());
    QDialog* dialog = test::waitForDialog("purchase-reversal-dialog");
    ASSERT_NE(dialog, nullptr);
    // Two characters fall one short of the minimum and "abc" meets it exactly, so the two attempts
    // pin the limit from both sides.
    test::typeInto(test::control<QLineEdit>(dialog, "purchase-reversal-reason"), QStringLiteral("ab"));
    test::press(dialog, "purchase-reversal-confirm");
    EXPECT_EQ(test::control<QLabel>(dialog, "purchase-reversal-error")->text(),
              QStringLiteral("Podaj przyczynę (minimum 3 znaki)."));
    test::typeInto(test::control<QLineEdit>(dialog, "purchase-reversal-reason"), QStringLiteral("abc"));
    test::press(dialog, "purchase-reversal-confirm");

    // A reversal is added as an entry of its own and the payment stays on record, so the count
    // rises from 1 to 2 and does not fall to 0.
    ASSERT_TRUE(test::waitUntil([&] { return m_payments->committedEntries(number).size() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().busy(); }));
    // The button is gone, so a withdrawn payment cannot be withdrawn a second time.
    EXPECT_EQ(test::control<QPushButton>(&screen, reverseName.constData()), nullptr);
    EXPECT_TRUE(text((QStringLiteral("purchase-entry-subtitle-") + paid).toLatin1().constData())
                    .endsWith(QStringLiteral(" · WYCOFANY")));
    auto* title =
        test::control<QPushButton>(&screen, (QStringLiteral("purchase-entry-title-") + paid).toLatin1().constData());
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->font().strikeOut());
    // The reversal cancels the payment in the sum: 1230,00 less 1230,00 plus 1230,00 is due again.
    EXPECT_EQ(text("purchase-payments-due"), QStringLiteral("1 230,00 PLN"));
}

TEST_F(TestPurchasePaymentsScreen, WithoutAccessThePageShowsOnlyWhy)
{
    m_access = false;
    PurchasePaymentsScreen& screen = open();
    // The page still creates its ordinary controls and hides them, so visibility is checked here
    // and not existence.
    EXPECT_TRUE(test::control<QLabel>(&screen, "purchase-payments-denied")->isVisible());
    EXPECT_FALSE(test::control<QWidget>(&screen, "purchase-payments-add")->isVisible());
}

} // namespace test_purchase_payments_screen
