// The label dialog's four outputs through recording plug-ins: what each hands on, what the user sees when one
// fails, and that only one runs at a time.

#include "support/FakePrinting.h"
#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "engine/LabelPrinter.h"
#include "engine/Printing.h"
#include "engine/Sharing.h"
#include "orders/ui/labels/OrderQrLabelDialog.h"
#include "orders/ui/labels/QrCodeView.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroSignal>
#include <QLabel>
#include <QPdfDocument>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <vector>

namespace tinctoria::test {
namespace {

// Expected when an output cannot be done but no plug-in threw: printer unavailable, print refused,
// plug-in missing or no code to draw. A thrown PluginError leads to a different text, see the
// failure table below.
const QString genericFailure = QStringLiteral("Nie udało się przygotować lub przekazać etykiety. Spróbuj ponownie.");

// Records each file before it decides whether to fail, so a test can count attempts as well as
// successes.
class FakeSharing : public engine::Sharing {
public:
    QCoro::Task<std::optional<QString>> shareFile(engine::SharedFile file) override
    {
        files.append(file);
        // Thrown inside a coroutine, so the exception is kept in the task and reaches the dialog
        // when it awaits the result, not at the call.
        if (fails)
            throw engine::PluginError("disk full");
        co_return QStringLiteral("/tmp/") + file.fileName;
    }
    void shareText(const QString&) override {}
    bool revealFile(const QString&) override { return false; }

    QList<engine::SharedFile> files;
    bool fails = false;
};

// Can fail in three ways that the dialog must tell apart: not available, a job answered with
// false, and a thrown PluginError.
class FakeLabelPrinter : public engine::LabelPrinter {
public:
    bool isAvailable() const override { return available; }
    QCoro::Task<bool> printLabel(QByteArray pdf, QString jobName) override
    {
        // Recorded ahead of the failure check, so an empty list proves that printLabel was never
        // called.
        printed.append({pdf, jobName});
        if (fails)
            throw engine::PluginError("printer offline");
        co_return accepts;
    }

    bool available = true;
    bool accepts = true;
    bool fails = false;
    QList<std::pair<QByteArray, QString>> printed;
};

// Page size in points, 72 to the inch. Bytes without a readable page give an invalid QSizeF of -1
// by -1, which fails the size checks instead of crashing them.
QSizeF firstPageSize(const QByteArray& pdf)
{
    // QBuffer needs a non-const array that outlives it, hence the local copy. The document is
    // declared last so that it goes before the buffer it reads from.
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.pageCount() > 0 ? document.pagePointSize(0) : QSizeF();
}

// Holds one fake per plug-in and the windows opened so far. A test sets up the fakes first, opens
// a dialog on them, then drives it through its buttons by object name.
class TestOrderQrLabelDialog : public OrdersFixture {
public:
    // A dialog over a window of its own; the window owns it.
    OrderQrLabelDialog* openDialog(const QString& companyId = companyA)
    {
        m_windows.push_back(std::make_unique<QWidget>());
        QWidget* window = m_windows.back().get();
        window->resize(900, 700);
        // A child counts as visible only when its window is shown, and snackText relies on that.
        window->show();
        // The dialog gets plain pointers taken at this moment. Replacing or resetting a fake
        // afterwards does not reach a dialog that is already open.
        auto* dialog =
            new OrderQrLabelDialog(gateOrder(), companyId, QStringLiteral("Jan Kowalski"),
                                   LabelServices{m_printing.get(), m_sharing.get(), m_labelPrinter.get()}, window);
        dialog->show();
        return dialog;
    }

    // Clicks a button and waits until the dialog is idle again. A click that starts nothing also
    // passes, so callers must check what was recorded. An ASSERT here only leaves this helper, not
    // the calling test.
    static void run(OrderQrLabelDialog& dialog, const char* button)
    {
        auto* control = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(control, nullptr) << button;
        control->click();
        ASSERT_TRUE(waitUntil([&] { return !dialog.state().busy; })) << button;
    }

    // Text of the visible snack bar in the newest window, or an empty string if there is none.
    // Needs at least one openDialog call before it.
    QString snackText() const
    {
        auto* bar = m_windows.back()->findChild<QLabel*>(QStringLiteral("snack-bar"));
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    // Public because the setup lambdas in the failure table reach these members through a
    // reference to the fixture.
    std::unique_ptr<FakePrinting> m_printing = std::make_unique<FakePrinting>();
    std::unique_ptr<FakeSharing> m_sharing = std::make_unique<FakeSharing>();
    std::unique_ptr<FakeLabelPrinter> m_labelPrinter = std::make_unique<FakeLabelPrinter>();
    // Declared after the fakes so that it is destroyed before them: the dialogs go while the
    // plug-ins they point to still exist.
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// Uses one dialog for all four outputs, so it also shows that an output leaves the dialog ready
// for the next one.
TEST_F(TestOrderQrLabelDialog, EachOutputHandsTheLabelOn)
{
    const Order order = gateOrder();
    auto dialog = openDialog();
    EXPECT_TRUE(dialog->findChild<QrCodeView*>()->hasCode());

    run(*dialog, "order-qr-label-pdf");
    ASSERT_EQ(m_sharing->files.size(), 1);
    EXPECT_EQ(m_sharing->files[0].fileName, QStringLiteral("Tinctoria-%1.pdf").arg(order.id));
    EXPECT_EQ(m_sharing->files[0].mimeType, QStringLiteral("application/pdf"));
    // 40 mm is 40 / 25.4 * 72 = 113.386 points, which lies within 0.005 of the rounded 113.39.
    EXPECT_NEAR(firstPageSize(m_sharing->files[0].bytes).width(), 113.39, 0.005);

    run(*dialog, "order-qr-label-png");
    ASSERT_EQ(m_sharing->files.size(), 2);
    EXPECT_EQ(m_sharing->files[1].fileName, QStringLiteral("Tinctoria-%1.png").arg(order.id));
    EXPECT_EQ(m_sharing->files[1].mimeType, QStringLiteral("image/png"));
    // The same 40 by 30 mm at 300 dots per inch: 472.4 by 354.3, cut to whole pixels.
    EXPECT_EQ(QImage::fromData(m_sharing->files[1].bytes, "PNG").size(), QSize(472, 354));

    run(*dialog, "order-qr-label-print");
    ASSERT_EQ(m_printing->jobs.size(), 1);
    EXPECT_EQ(m_printing->jobs[0].jobName, QStringLiteral("Etykieta zlecenia"));
    EXPECT_EQ(m_printing->jobs[0].pageSizeMm, QSizeF(40, 30));
    EXPECT_EQ(m_printing->jobs[0].marginsMm, QMarginsF(1, 1, 1, 1));
    // 30 mm is 85.039 points, so this page is landscape, wider than it is high.
    EXPECT_NEAR(firstPageSize(m_printing->jobs[0].pdf).height(), 85.04, 0.005);

    // The label printer gets the portrait page.
    run(*dialog, "order-qr-label-printer");
    ASSERT_EQ(m_labelPrinter->printed.size(), 1);
    EXPECT_EQ(m_labelPrinter->printed[0].second, QStringLiteral("Tinctoria — etykieta ZL/2026/0001"));
    // Width and height are swapped against the shared PDF: 85.04 by 113.39 points.
    const QSizeF portrait = firstPageSize(m_labelPrinter->printed[0].first);
    EXPECT_NEAR(portrait.width(), 85.04, 0.005);
    EXPECT_NEAR(portrait.height(), 113.39, 0.005);

    EXPECT_EQ(dialog->state().message, std::nullopt);
    // The message label exists from the start and is merely hidden while there is nothing to say.
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("order-qr-label-message"))->isVisible());
}

TEST_F(TestOrderQrLabelDialog, FailuresShowTheirMessageInTheDialog)
{
    // Goes with every PluginError in the table, including the one thrown by sharing, and is the
    // only message accompanied by a snack bar notice.
    const QString printerFailure = QStringLiteral("Nie udało się połączyć z drukarką.");
    // Each row breaks one thing, presses one button and names both texts expected. An empty notice
    // means that no snack bar may be visible.
    const struct {
        const char* name;
        std::function<void(TestOrderQrLabelDialog&)> setUp;
        const char* button;
        QString message;
        QString notice;
    } rows[] = {
        {"no label printer of that name", [](auto& t) { t.m_labelPrinter->available = false; },
         "order-qr-label-printer", genericFailure, QString()},
        {"direct print refused", [](auto& t) { t.m_labelPrinter->accepts = false; }, "order-qr-label-printer",
         genericFailure, QString()},
        {"label printer failed", [](auto& t) { t.m_labelPrinter->fails = true; }, "order-qr-label-printer",
         printerFailure, QStringLiteral("Błąd drukarki.")},
        {"label printer plug-in missing", [](auto& t) { t.m_labelPrinter.reset(); }, "order-qr-label-printer",
         genericFailure, QString()},
        {"copy not written", [](auto& t) { t.m_sharing->fails = true; }, "order-qr-label-pdf", printerFailure,
         QStringLiteral("Błąd drukarki.")},
        {"sharing plug-in missing", [](auto& t) { t.m_sharing.reset(); }, "order-qr-label-png", genericFailure,
         QString()},
    };
    for (const auto& row : rows) {
        // Fresh fakes for each row, otherwise a flag set by one row would still be on in the next.
        m_printing = std::make_unique<FakePrinting>();
        m_sharing = std::make_unique<FakeSharing>();
        m_labelPrinter = std::make_unique<FakeLabelPrinter>();
        // Has to run before openDialog, which takes the plug-in pointers, null ones included.
        row.setUp(*this);
        auto dialog = openDialog();
        run(*dialog, row.button);
        EXPECT_EQ(dialog->state().message, row.message) << row.name;
        auto* line = dialog->findChild<QLabel*>(QStringLiteral("order-qr-label-message"));
        EXPECT_TRUE(line->isVisible()) << row.name;
        EXPECT_EQ(line->text(), row.message) << row.name;
        // Each row has its own window, so a notice left by an earlier row is not picked up here.
        EXPECT_EQ(snackText(), row.notice) << row.name;
        // One row resets the printer to null, hence the pointer check. An unavailable printer must
        // not be handed a job at all.
        if (m_labelPrinter && !m_labelPrinter->available) {
            EXPECT_TRUE(m_labelPrinter->printed.isEmpty()) << row.name;
        }
    }
}

TEST_F(TestOrderQrLabelDialog, NextOutputClearsTheMessageAndAnIdThatIsNotAUuidShowsNoCode)
{
    m_labelPrinter->available = false;
    auto dialog = openDialog();
    run(*dialog, "order-qr-label-printer");
    ASSERT_EQ(dialog->state().message, genericFailure);
    // Sharing still works, so this output succeeds and has to remove the message left by the
    // failed one.
    run(*dialog, "order-qr-label-pdf");
    EXPECT_EQ(dialog->state().message, std::nullopt);
    EXPECT_EQ(m_sharing->files.size(), 1);

    // A company id that is not a UUID yields no code: a text label takes the place of the QR view,
    // and each output must fail without handing on a file.
    auto broken = openDialog(QStringLiteral("lakiernia"));
    EXPECT_EQ(broken->findChild<QrCodeView*>(), nullptr);
    EXPECT_NE(broken->findChild<QLabel*>(QStringLiteral("order-qr-label-no-code")), nullptr);
    run(*broken, "order-qr-label-pdf");
    EXPECT_EQ(broken->state().message, genericFailure);
    // Still the single file from the first dialog.
    EXPECT_EQ(m_sharing->files.size(), 1);
}

TEST_F(TestOrderQrLabelDialog, OneOutputAtATimeAndNoClosingWhileItRuns)
{
    // Left unstarted for now, so the print job hangs and the dialog stays busy until gate.start
    // below.
    QTimer gate;
    gate.setSingleShot(true);
    m_printing->gate = &gate;
    auto dialog = openDialog();
    dialog->findChild<QPushButton*>(QStringLiteral("order-qr-label-print"))->click();
    processPendingEvents();
    ASSERT_TRUE(dialog->state().busy);
    // Covers the close button too, since findChildren returns every push button in the dialog.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(dialog->findChild<QProgressBar*>(QStringLiteral("order-qr-label-progress"))->isVisible());

    // Calls the output directly because a disabled button ignores clicks. This tests the dialog's
    // own guard: the second output must return while the first is still waiting, and share
    // nothing.
    runTask(dialog->printOrderLabel(LabelOutput::pdf));
    // Ignored while busy, so the dialog cannot vanish under a running output.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_sharing->files.isEmpty());

    // Fires on the next pass of the event loop and lets the held print job finish.
    gate.start(0);
    ASSERT_TRUE(waitUntil([&] { return !dialog->state().busy; }));
    EXPECT_EQ(m_printing->jobs.size(), 1);
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("order-qr-label-close"))->isEnabled());
    dialog->findChild<QPushButton*>(QStringLiteral("order-qr-label-close"))->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TestOrderQrLabelDialog, OpenerNamesTheStoresCustomerAndNeedsACompany)
{
    loadWithOrders({gateOrder()});
    QWidget window;
    window.show();
    // The task stays pending as long as the dialog is open, so it is kept and only awaited after
    // reject.
    QCoro::Task<void> showing = showOrderQrLabelDialogById(&window, *m_store, gateOrder().id, LabelServices{});
    processPendingEvents();
    OrderQrLabelDialog* dialog = nullptr;
    // The opener hands back a task and not the dialog, so the test has to look for it among the
    // application's windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<OrderQrLabelDialog*>(widget); found && found->isVisible())
            dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("order-qr-label-customer"))->text(),
              QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("order-qr-label-ral"))->text(), QStringLiteral("RAL 9005"));
    dialog->reject();
    runTask(std::move(showing));
}

TEST_F(TestOrderQrLabelDialog, OpenerShowsNothingWithoutACompany)
{
    Json data = baseData();
    data.erase("companyId");
    load(data);
    ASSERT_EQ(m_store->data().companyId, std::nullopt);
    QWidget window;
    window.show();
    // Nobody closes a dialog here, so the task must end by itself.
    runTask(showOrderQrLabelDialog(&window, *m_store, gateOrder(), LabelServices{}), std::chrono::seconds(5));
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<OrderQrLabelDialog*>(widget) && widget->isVisible());
}

} // namespace
} // namespace tinctoria::test
