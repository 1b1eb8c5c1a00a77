// The protocol preview offscreen, over recording print and save dialogs: what it shows while preparing, after a
// failure and when ready, what each way out leaves on screen and on disk, and that a running print holds the page.

#include "support/FakeFileDialogs.h"
#include "support/FakePrinting.h"
#include "support/WidgetDriving.h"

#include "base/Errors.h"
#include "documents/pdf/OrderProtocolPdf.h"
#include "documents/ui/OrderProtocolPreview.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace tinctoria::test {
namespace {

// The name expected both for the print job and in the save dialog. The slashes of the order number
// become underscores, as a slash would separate folders.
const QString fileName = QStringLiteral("Protokol_wydania_ZL_2025_0007.pdf");

// The order has no elements, so its own name, quantity, area and colour make the single row of the
// table.
Order releasedOrder()
{
    Order order;
    order.id = QStringLiteral("order-7");
    order.number = QStringLiteral("ZL/2025/0007");
    order.itemName = QStringLiteral("Brama");
    order.quantity = 2;
    order.areaM2 = 12.5;
    order.ralColor = QStringLiteral("RAL 7016");
    return order;
}

Customer client()
{
    Customer customer;
    customer.name = QStringLiteral("Jan Kowalski");
    customer.phone = QStringLiteral("600100200");
    return customer;
}

// The fixture shows the page over a real window and builds the PDF for real, while fakes stand in
// for the print and save dialogs, recording requests and answering as their fields say. Building
// and printing are asynchronous, so tests press a button and then wait for a state instead of
// checking at once.
class TestOrderProtocolPreview : public testing::Test {
protected:
    TestOrderProtocolPreview()
    {
        m_window.resize(1280, 900);
        // The window must be shown because labelText() relies on isVisible(), which is false for
        // any widget inside a hidden parent.
        m_window.show();
    }

    // The page has to go before the fakes it uses. m_window is declared first and so destroyed
    // last, which means that leaving its child to it would be too late. If a test has already
    // deleted the page, the pointer is null and the delete does nothing.
    ~TestOrderProtocolPreview() override { delete m_preview.data(); }

    // The release protocol of ZL/2025/0007 built for real; `gate`, when set, holds the build until it fires and
    // `failures` builds fail first.
    OrderProtocolPreview* open(QTimer* gate = nullptr, int failures = 0)
    {
        // The services are the ones used in the application, apart from the dialogs. Only the
        // build step is replaced below.
        OrderProtocolPreviewServices services = orderProtocolServices(QStringLiteral("Lakiernia"), client(),
                                                                      releasedOrder(), true, &m_printing, &m_dialogs);
        // The counter is shared because the build function may be copied and is called again on a
        // retry, and each call has to see what the earlier ones used up.
        auto left = std::make_shared<int>(failures);
        // The captures live in the lambda object and not in the coroutine's frame, so the stored
        // function must stay alive until the task it started has ended.
        services.build = [gate, left]() -> QCoro::Task<QByteArray> {
            if (gate) {
                auto released = qCoro(gate, &QTimer::timeout);
                co_await std::move(released);
            }
            // With failures = 1 the first build throws and takes the counter to 0, so the second
            // one goes on to the real PDF.
            if (*left > 0) {
                --*left;
                throw FormatError(QStringLiteral("Nie udało się wczytać czcionki dokumentu."));
            }
            QCoro::Task<QByteArray> building =
                buildOrderProtocolPdf(QStringLiteral("Lakiernia"), client(), releasedOrder(), true);
            co_return co_await std::move(building);
        };
        return show(std::move(services));
    }

    OrderProtocolPreview* show(OrderProtocolPreviewServices services)
    {
        m_preview = new OrderProtocolPreview(&m_window, releasedOrder(), client(), true, std::move(services));
        m_preview->show();
        // Lets pending events such as the first layout run before the test looks at the page.
        processPendingEvents();
        return m_preview;
    }

    OrderProtocolPreview* openReady()
    {
        OrderProtocolPreview* preview = open();
        // Bytes in the state mean that the build has finished. The events processed afterwards
        // give the widgets time to follow.
        EXPECT_TRUE(waitUntil([preview] { return !preview->state().pdfBytes().isEmpty(); }));
        processPendingEvents();
        return preview;
    }

    // The name of the preview area's page now shown.
    static QString shownArea(OrderProtocolPreview* preview)
    {
        QWidget* current = control<QStackedWidget>(preview, "protocol-area")->currentWidget();
        // The view is itself a page of the stack and is known by its own name. The other pages are
        // recognised by a named widget inside them, since findChild() looks at descendants only.
        if (current->objectName() == u"protocol-view")
            return current->objectName();
        for (const char* name : {"protocol-preparing", "protocol-retry", "protocol-unavailable"}) {
            if (current->findChild<QWidget*>(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        }
        return {};
    }

    static QString labelText(OrderProtocolPreview* preview, const char* name)
    {
        auto* label = control<QLabel>(preview, name);
        // A hidden label counts as empty, so text left in it from an earlier step is not taken for
        // something the user can see.
        return label && label->isVisible() ? label->text() : QString();
    }

    // A ready preview whose print dialog stays open until `m_gate` fires.
    OrderProtocolPreview* startHeldPrint()
    {
        m_gate.setSingleShot(true);
        m_printing.gate = &m_gate;
        // The gate is handed to the fake printing only. The build runs freely, and the page is
        // ready before the print button is pressed.
        OrderProtocolPreview* preview = openReady();
        press(preview, "protocol-print");
        return preview;
    }

    static bool enabled(OrderProtocolPreview* preview, const char* name)
    {
        return control<QAbstractButton>(preview, name)->isEnabled();
    }

    static void pressEscape(QWidget* widget)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The event goes straight to the widget, so the test does not depend on keyboard focus,
        // which is unreliable offscreen. sendEvent() delivers at once and does not take over the
        // event, so it may live on the stack.
        QCoreApplication::sendEvent(widget, &press);
        processPendingEvents();
    }

    QWidget m_window;
    QTimer m_gate;
    FakePrinting m_printing;
    FakeFileDialogs m_dialogs;
    // Becomes null by itself when the page is destroyed, whether by a test or by the fixture.
    QPointer<OrderProtocolPreview> m_preview;
};

TEST_F(TestOrderProtocolPreview, PreparesThenShowsTheProtocolAtMost850PixelsWide)
{
    m_gate.setSingleShot(true);
    OrderProtocolPreview* preview = open(&m_gate);
    EXPECT_EQ(control<QLabel>(preview, "overlay-title")->text(), QStringLiteral("Protokół wydania"));
    EXPECT_EQ(control<QLabel>(preview, "protocol-heading")->text(), QStringLiteral("ZL/2025/0007 • Jan Kowalski"));
    EXPECT_EQ(labelText(preview, "protocol-hint"), QStringLiteral("Wybierz drukarkę lub folder zapisu pliku PDF."));
    EXPECT_EQ(shownArea(preview), QStringLiteral("protocol-preparing"));
    EXPECT_FALSE(enabled(preview, "protocol-print"));
    EXPECT_FALSE(enabled(preview, "protocol-save"));
    // Leaving must remain possible while the document is being prepared, in contrast to a running
    // print.
    EXPECT_TRUE(enabled(preview, "protocol-close"));

    // A timeout of 0 fires on the next turn of the event loop, which releases the held build.
    m_gate.start(0);
    ASSERT_TRUE(waitUntil([&] { return shownArea(preview) == u"protocol-view"; }));
    EXPECT_TRUE(enabled(preview, "protocol-print"));
    EXPECT_TRUE(enabled(preview, "protocol-save"));
    auto* view = control<QPdfView>(preview, "protocol-view");
    ASSERT_NE(view->document(), nullptr);
    EXPECT_EQ(view->document()->pageCount(), 1);
    const double pixelsPerPoint = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
    // Page width in points, times pixels per point, times zoom. At 96 dots per inch an A4 page is
    // about 793.7 pixels wide at zoom 1, so 850 pixels need a zoom of about 1.07.
    const double pageWidth = view->document()->pagePointSize(0).width() * pixelsPerPoint * view->zoomFactor();
    EXPECT_NEAR(pageWidth, 850.0, 0.5) << "a wide window shows the page 850 pixels wide";

    // On a narrow window the page takes the width there is.
    m_window.resize(500, 800);
    processPendingEvents();
    const double narrowWidth = view->document()->pagePointSize(0).width() * pixelsPerPoint * view->zoomFactor();
    // Only bounds are checked, because the space taken by margins and a scroll bar depends on the
    // style. The page must fit into the 500 pixels and still use most of them.
    EXPECT_LT(narrowWidth, 500.0);
    EXPECT_GT(narrowWidth, 300.0);
}

TEST_F(TestOrderProtocolPreview, FailedPreparationOffersToPrepareAgain)
{
    OrderProtocolPreview* preview = open(nullptr, 1);
    ASSERT_TRUE(waitUntil([&] { return shownArea(preview) == u"protocol-retry"; }));
    // The user sees a general message with advice, not the text of the exception thrown by the
    // build.
    EXPECT_EQ(labelText(preview, "protocol-error"),
              QStringLiteral("Nie udało się przygotować protokołu. Spróbuj ponownie."));
    auto* retry = control<QPushButton>(preview, "protocol-retry");
    EXPECT_EQ(retry->text(), QStringLiteral("Przygotuj ponownie"));
    EXPECT_FALSE(enabled(preview, "protocol-print"));

    // A second build starts with the failure already used up, so this one succeeds.
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return shownArea(preview) == u"protocol-view"; }));
    EXPECT_EQ(labelText(preview, "protocol-error"), QString());
    EXPECT_TRUE(enabled(preview, "protocol-print"));
}

TEST_F(TestOrderProtocolPreview, UnreadableDocumentIsStillPrintedOrSaved)
{
    OrderProtocolPreviewServices services =
        orderProtocolServices(QStringLiteral("Lakiernia"), client(), releasedOrder(), true, &m_printing, &m_dialogs);
    // The bytes are not empty but cannot be opened as a PDF. The build therefore counts as done
    // while the view has nothing to show, and printing and saving depend on the bytes alone.
    services.build = []() -> QCoro::Task<QByteArray> { co_return QByteArrayLiteral("to nie jest PDF"); };
    OrderProtocolPreview* preview = show(std::move(services));
    ASSERT_TRUE(waitUntil([&] { return shownArea(preview) == u"protocol-unavailable"; }));
    EXPECT_EQ(control<QLabel>(preview, "protocol-unavailable")->text(),
              QStringLiteral("Podgląd jest niedostępny. Możesz nadal wydrukować lub zapisać gotowy PDF."));
    EXPECT_TRUE(enabled(preview, "protocol-print"));
    EXPECT_TRUE(enabled(preview, "protocol-save"));
}

TEST_F(TestOrderProtocolPreview, PrintGoesToTheDialogUnderTheFileNameOnA4)
{
    OrderProtocolPreview* preview = openReady();
    press(preview, "protocol-print");
    ASSERT_TRUE(waitUntil([&] { return !labelText(preview, "protocol-result").isEmpty(); }));
    // Until `sent` is set the fake dialog answers as if the user had cancelled, which is reported
    // as a result and not as an error.
    EXPECT_EQ(labelText(preview, "protocol-result"), QStringLiteral("Anulowano drukowanie."));
    ASSERT_EQ(m_printing.jobs.size(), 1);
    EXPECT_EQ(m_printing.jobs[0].jobName, fileName);
    EXPECT_EQ(m_printing.jobs[0].pageSizeMm, QSizeF(210, 297));
    EXPECT_EQ(m_printing.jobs[0].marginsMm, QMarginsF());
    // The printed bytes are those already held by the page, so what was previewed is what goes to
    // the printer.
    EXPECT_EQ(m_printing.jobs[0].pdf, preview->state().pdfBytes());

    m_printing.sent = true;
    press(preview, "protocol-print");
    // Waiting for a result text would not do here, since the message of the first print may still
    // be showing. The second job together with the end of the busy state marks the right moment.
    ASSERT_TRUE(waitUntil([&] { return m_printing.jobs.size() == 2 && !preview->state().busy(); }));
    EXPECT_EQ(labelText(preview, "protocol-result"), QStringLiteral("Dokument przekazano do drukowania."));

    // A printer that refuses is a failure, not a cancel; the PDF stays for the other way.
    m_printing.refuses = true;
    press(preview, "protocol-print");
    ASSERT_TRUE(waitUntil([&] { return m_printing.jobs.size() == 3 && !preview->state().busy(); }));
    // A failure removes the success message of the previous print, so the two never stand side by
    // side.
    EXPECT_EQ(labelText(preview, "protocol-result"), QString());
    EXPECT_EQ(labelText(preview, "protocol-error"),
              QStringLiteral("Nie udało się wydrukować protokołu. Sprawdź drukarkę albo wybierz „Zapisz jako”."));
    EXPECT_TRUE(enabled(preview, "protocol-save"));
}

TEST_F(TestOrderProtocolPreview, SaveWritesTheFileTheUserChose)
{
    OrderProtocolPreview* preview = openReady();
    press(preview, "protocol-save");
    ASSERT_TRUE(waitUntil([&] { return !labelText(preview, "protocol-result").isEmpty(); }));
    // No answer has been set yet, so the fake behaves like a dialog closed without a choice.
    EXPECT_EQ(labelText(preview, "protocol-result"), QStringLiteral("Anulowano zapis. Możesz wybrać folder ponownie."));
    ASSERT_EQ(m_dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(m_dialogs.saveRequests[0].suggestedName, fileName);
    EXPECT_EQ(m_dialogs.saveRequests[0].filters.front().patterns, QStringList{QStringLiteral("*.pdf")});

    QTemporaryDir folder;
    const QString target = folder.filePath(fileName);
    m_dialogs.saveAnswer = target;
    press(preview, "protocol-save");
    // The wait is for the start of the success text, as the message about the cancelled save is
    // not empty either.
    ASSERT_TRUE(waitUntil([&] { return labelText(preview, "protocol-result").startsWith(u"Zapisano"); }));
    EXPECT_EQ(labelText(preview, "protocol-result"), QStringLiteral("Zapisano: ") + target);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file must match byte for byte, which also rules out a partly written one.
    EXPECT_EQ(saved.readAll(), preview->state().pdfBytes());

    // A folder that cannot take the file.
    m_dialogs.saveAnswer = folder.filePath(QStringLiteral("brak/") + fileName);
    press(preview, "protocol-save");
    ASSERT_TRUE(waitUntil([&] { return !labelText(preview, "protocol-error").isEmpty(); }));
    EXPECT_EQ(labelText(preview, "protocol-error"),
              QStringLiteral("Nie udało się zapisać protokołu. Wybierz inny folder lub sprawdź dostęp do plików."));
}

TEST_F(TestOrderProtocolPreview, RunningPrintHoldsThePage)
{
    OrderProtocolPreview* preview = startHeldPrint();
    // The first print is still waiting at the gate, so a second recorded job would mean that two
    // could run at once.
    press(preview, "protocol-print");
    EXPECT_EQ(m_printing.jobs.size(), 1) << "a second press while printing does nothing";
    EXPECT_TRUE(control<QWidget>(preview, "protocol-busy")->isVisible());
    EXPECT_FALSE(enabled(preview, "protocol-print"));
    EXPECT_FALSE(enabled(preview, "protocol-save"));
    // Every way out is blocked during the print: the close button, the back button and the Escape
    // key tried below.
    EXPECT_FALSE(enabled(preview, "protocol-close"));
    EXPECT_FALSE(enabled(preview, "overlay-back"));
    pressEscape(preview);
    EXPECT_TRUE(preview->isVisible()) << "Escape does not leave a page that is printing";

    m_gate.start(0);
    ASSERT_TRUE(waitUntil([&] { return !preview->state().busy(); }));
    processPendingEvents();
    EXPECT_FALSE(control<QWidget>(preview, "protocol-busy")->isVisible());
    EXPECT_TRUE(enabled(preview, "overlay-back"));
    EXPECT_TRUE(enabled(preview, "protocol-close"));
    // The same key that was ignored a moment ago now closes the page, so the block ends with the
    // print.
    pressEscape(preview);
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(TestOrderProtocolPreview, PageClosedDuringAPrintIsNotTouched)
{
    OrderProtocolPreview* preview = startHeldPrint();
    ASSERT_EQ(m_printing.jobs.size(), 1);
    // The window goes with the page while the print dialog is still open.
    delete preview;
    m_gate.start(0);
    // The gate is a single-shot timer, so it turns inactive once it has fired. The captured page
    // pointer is not used here.
    EXPECT_TRUE(waitUntil([&] { return !m_gate.isActive(); }));
    // Gives the resumed print the chance to run to its end inside the test, where a use of the
    // deleted page would show up.
    processPendingEvents();
    EXPECT_TRUE(m_preview.isNull());
}

TEST_F(TestOrderProtocolPreview, CloseButtonEndsThePage)
{
    OrderProtocolPreview* preview = openReady();
    bool closed = false;
    // Connected before the press because the signal is expected during it: the flag is checked
    // straight afterwards, without waiting.
    QObject::connect(preview, &OverlayPage::closed, [&closed] { closed = true; });
    press(preview, "protocol-close");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(preview->isVisible());
}

} // namespace
} // namespace tinctoria::test
