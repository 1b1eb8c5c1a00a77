// The label scan page as a keyboard-wedge reader uses it, and the order page's road from a scanned text to the
// order.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "orders/labels/OrderQrPayload.h"
#include "orders/ui/labels/OpenScannedOrder.h"
#include "orders/ui/labels/OrderQrScanScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Stands for a company other than the one loaded, to build a well-formed payload that must still
// be turned down.
const QString otherCompany = QStringLiteral("7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f");

// Keeps one shown window that hosts the scan pages and the snack bar, and drives them with
// simulated key presses.
class TestOrderQrScan : public OrdersFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first; the window is shown afterwards because visibility and
        // keyboard focus of the page depend on it.
        OrdersFixture::SetUp();
        m_window.resize(800, 600);
        m_window.show();
    }

    // The scan page now shown; an earlier one may linger hidden until its deletion comes round.
    OrderQrScanScreen* scanScreen() const
    {
        for (OrderQrScanScreen* screen : m_window.findChildren<OrderQrScanScreen*>()) {
            if (screen->isVisible())
                return screen;
        }
        return nullptr;
    }
    // Looks the page up on every call and must only be used while one is visible, as scanScreen
    // returns null otherwise.
    QLineEdit* field() const { return scanScreen()->findChild<QLineEdit*>(QStringLiteral("order-qr-scan-field")); }

    // Types as a reader does: the characters, then Enter.
    void scan(const QString& text)
    {
        // Typed text is added to what the field already holds; nothing is cleared first.
        QTest::keyClicks(field(), text);
        QTest::keyClick(field(), Qt::Key_Return);
        // Lets the coroutine waiting for the page take up the result.
        processPendingEvents();
    }

    QString snackText() const
    {
        auto* bar = m_window.findChild<QLabel*>(QStringLiteral("snack-bar"));
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    QWidget m_window;
};

TEST_F(TestOrderQrScan, ModesHaveTheirOwnTexts)
{
    const struct {
        bool batch;
        QString title;
        QString button;
    } rows[] = {
        {false, QStringLiteral("Skanuj etykietę zlecenia"), QStringLiteral("Otwórz zlecenie")},
        {true, QStringLiteral("Skanuj etykietę partii"), QStringLiteral("Znajdź partię")},
    };
    for (const auto& row : rows) {
        // A stack object with a parent: it leaves the window's child list when destroyed, so each
        // row sees only its own page.
        OrderQrScanScreen screen(row.batch, &m_window);
        EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("order-qr-scan-title"))->text(), row.title);
        EXPECT_EQ(screen.findChild<QPushButton*>(QStringLiteral("order-qr-scan-submit"))->text(), row.button);
        // The page fills its parent already on construction, without having been shown.
        EXPECT_EQ(screen.geometry(), m_window.rect());
    }
}

TEST_F(TestOrderQrScan, ReaderInputReturnsTheTrimmedTextOnce)
{
    QCoro::Task<std::optional<QString>> scanning = showOrderQrScanScreen(&m_window, false);
    processPendingEvents();
    ASSERT_NE(scanScreen(), nullptr);
    EXPECT_TRUE(field()->hasFocus());

    // Enter on blanks keeps the page open.
    scan(QStringLiteral("   "));
    EXPECT_FALSE(scanScreen()->submitted());
    EXPECT_TRUE(scanScreen()->isVisible());

    // Kept because the page hides after submitting, and scanScreen would then no longer find it.
    OrderQrScanScreen* screen = scanScreen();
    QSignalSpy finished(screen, &OrderQrScanScreen::finished);
    // The blanks from the rejected scan are still in the field.
    field()->clear();
    QTest::keyClicks(field(), QStringLiteral("  ZL/2026/0001 "));
    // Also fetched ahead: after the first Enter, field() could dereference a null page.
    QLineEdit* input = field();
    QTest::keyClick(input, Qt::Key_Return);
    // A second Enter and a button click follow the accepted one; finished must still be emitted
    // just once.
    QTest::keyClick(input, Qt::Key_Return);
    screen->findChild<QPushButton*>(QStringLiteral("order-qr-scan-submit"))->click();
    EXPECT_TRUE(screen->submitted());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(runTask(std::move(scanning)), QStringLiteral("ZL/2026/0001"));
    // Deferred deletions are not handled by ordinary event processing here, so they are flushed
    // explicitly before checking that the page is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_window.findChild<OrderQrScanScreen*>(), nullptr);
}

TEST_F(TestOrderQrScan, BackArrowReturnsNothing)
{
    QCoro::Task<std::optional<QString>> scanning = showOrderQrScanScreen(&m_window, true);
    processPendingEvents();
    // Text typed before going back must be dropped, not returned.
    QTest::keyClicks(field(), QStringLiteral("P-17"));
    scanScreen()->findChild<QToolButton*>(QStringLiteral("order-qr-scan-back"))->click();
    EXPECT_EQ(runTask(std::move(scanning)), std::nullopt);
}

TEST_F(TestOrderQrScan, ScannedTextOpensItsOrderOrSaysItIsNotFound)
{
    const Order gate = gateOrder();
    // Two orders share the number ZL/2026/0005, so that number alone cannot decide which one to
    // open.
    Order twinA = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    twinA.number = QStringLiteral("ZL/2026/0005");
    Order twinB = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444443"));
    twinB.number = QStringLiteral("ZL/2026/0005");
    loadWithOrders({gate, twinA, twinB});

    const QString notFound = QStringLiteral(
        "Nie znaleziono zlecenia w tej lakierni. Sprawdź kod lub zsynchronizuj dane i spróbuj ponownie.");
    // An empty opened means that no order may be opened. A payload and a number in lower case both
    // find the order; another company's payload is refused although its order id exists here, and
    // so is the number shared by the twins.
    const struct {
        QString text;
        QString opened;
        QString notice;
    } rows[] = {
        {buildOrderQrPayload(companyA, gate.id), gate.id, QString()},
        {QStringLiteral("zl/2026/0001"), gate.id, QString()},
        {buildOrderQrPayload(otherCompany, gate.id), QString(), notFound},
        {QStringLiteral("ZL/2026/0005"), QString(), notFound},
    };
    for (const auto& row : rows) {
        QStringList opened;
        // Stands in for the order page: it notes the id and finishes at once, so the awaited road
        // can end.
        OpenOrderDetails open = [&opened](QWidget*, QString id) -> QCoro::Task<void> {
            opened.append(id);
            co_return;
        };
        // Runs up to showing the scan page and then waits, which is why the scan comes after it
        // and the await last.
        QCoro::Task<void> road = openScannedOrder(&m_window, *m_store, std::move(open));
        processPendingEvents();
        scan(row.text);
        runTask(std::move(road));
        EXPECT_EQ(opened, row.opened.isEmpty() ? QStringList() : QStringList{row.opened}) << row.text.toStdString();
        EXPECT_EQ(snackText(), row.notice) << row.text.toStdString();
        // The bar belongs to the shared window, so it is hidden to keep one row's notice from
        // being read by the next, or by the check after the loop.
        if (auto* bar = m_window.findChild<QLabel*>(QStringLiteral("snack-bar")))
            bar->hide();
    }

    // Leaving the scan page does nothing.
    bool opened = false;
    OpenOrderDetails open = [&opened](QWidget*, QString) -> QCoro::Task<void> {
        opened = true;
        co_return;
    };
    QCoro::Task<void> road = openScannedOrder(&m_window, *m_store, std::move(open));
    processPendingEvents();
    scanScreen()->leave();
    runTask(std::move(road));
    EXPECT_FALSE(opened);
    // Leaving is not a failed search, so the not-found notice must stay away.
    EXPECT_EQ(snackText(), QString());
}

} // namespace
} // namespace tinctoria::test
