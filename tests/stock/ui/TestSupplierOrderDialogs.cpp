// Ordering paint from a supplier: the order sheet, the single-paint dialog and the e-mail dialog, driven offscreen
// over a store whose backend cannot be reached (every purchase order waits in the queue, which counts as stored).

#include "support/PaintStockScreenDriver.h"

#include "base/StartDetached.h"
#include "stock/ui/PaintSupplierTile.h"
#include "stock/ui/SinglePaintOrderDialog.h"
#include "stock/ui/SupplierOrderEmailDialog.h"
#include "stock/ui/SupplierOrderSheet.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrlQuery>

namespace tinctoria::test {
namespace {

// These tests drive the supplier order dialogs through their widgets and read the outcome from
// three places: the drafts in the store, the clipboard and the links kept in m_opened. Two of them
// start from a full stock screen made by openStock() and reach the dialogs as a user would; the
// rest build a sheet or an e-mail dialog directly, so they can choose the address and the step
// that runs before sending. A delivery first stores the drafts and only then copies or opens
// anything, and most checks here are about that order.
class TestSupplierOrderDialogs : public PaintStockScreenTest {
protected:
    void SetUp() override
    {
        PaintStockScreenTest::SetUp();
        load();
        // The clipboard belongs to the whole process, so text copied by an earlier test could
        // otherwise satisfy a check here.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        closeOpenDialogs();
        PaintStockScreenTest::TearDown();
    }

    // Keeps the base fixture's services and swaps only the link opener for one that records the
    // link and reports success, so no mail program starts. The lambda holds this, so the services
    // must not outlive the fixture.
    PaintStockServices services()
    {
        PaintStockServices services = PaintStockScreenTest::services();
        services.openUrl = [this](const QUrl& url) {
            m_opened.append(url);
            return true;
        };
        return services;
    }

    // The suppliers section is clicked here because orderFrom() needs its tiles. The caller owns
    // the screen as a local, so it is destroyed when the test body ends, before TearDown().
    std::unique_ptr<PaintStockScreen> openStock()
    {
        auto screen = std::make_unique<PaintStockScreen>(*m_store, services());
        screen->resize(1280, 900);
        screen->show();
        screen->findChild<QToolButton*>(QStringLiteral("paint-suppliers-section"))->click();
        processPendingEvents();
        return screen;
    }

    // Presses an order button of the supplier's tile.
    static void orderFrom(PaintStockScreen& screen, const QString& supplierName, const char* button)
    {
        // A tile is recognised by a label whose whole text equals the supplier's name; the first
        // match is pressed and the search ends.
        for (PaintSupplierTile* tile : screen.findChildren<PaintSupplierTile*>()) {
            for (QLabel* label : tile->findChildren<QLabel*>()) {
                if (label->text() == supplierName) {
                    press(tile, button);
                    return;
                }
            }
        }
        // FAIL() returns from this helper only. The test goes on and stops at its own check that a
        // dialog window appeared.
        FAIL() << "no tile of " << supplierName.toStdString();
    }

    QStringList storedDraftIds() const
    {
        QStringList ids;
        for (const PowderPurchaseOrder& order : m_store->data().powderPurchaseOrders)
            ids.append(order.id);
        return ids;
    }

    QList<QUrl> m_opened;
};

TEST_F(TestSupplierOrderDialogs, SheetNeedsAPaintOrAColourAndAQuantityAboveZero)
{
    const QList<PaintSupplier> suppliers = samplePaintSuppliers();
    SupplierOrderSheet sheet(suppliers[1], m_store->data().powders, true);
    sheet.show();
    processPendingEvents();
    auto* submit = control<QPushButton>(&sheet, "supplier-order-submit");
    EXPECT_EQ(submit->text(), QStringLiteral("Podgląd e-maila"));
    EXPECT_FALSE(submit->isEnabled());

    const QString grey = samplePaints()[0].id;
    // The check box and the quantity field carry the paint's id in their object names, so the id
    // picks the row.
    control<QCheckBox>(&sheet, ("supplier-order-paint-" + grey.toStdString()).c_str())->click();
    processPendingEvents();
    EXPECT_TRUE(submit->isEnabled());
    auto* quantity = control<QLineEdit>(&sheet, ("supplier-order-quantity-" + grey.toStdString()).c_str());
    ASSERT_TRUE(quantity->isVisible());
    // Ticking a paint reveals its quantity field, already filled with 25, which is why the sheet
    // can be submitted at once.
    EXPECT_EQ(quantity->text(), QStringLiteral("25"));
    typeInto(quantity, QStringLiteral("0"));
    // A valid extra colour does not excuse the ticked paint.
    sheet.addExtraColor({QStringLiteral("RAL 7016"), 25, QStringLiteral("Mat")});
    // The button stays enabled with a zero quantity; the refusal comes on submitting, together
    // with the message checked below.
    submit->click();
    processPendingEvents();
    // A rejected dialog also has the result 0, so the visibility check is what shows that the
    // sheet stayed open.
    EXPECT_EQ(sheet.result(), 0);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(control<QLabel>(&sheet, "supplier-order-error")->text(),
              QStringLiteral("Podaj poprawną ilość większą od zera dla każdej zaznaczonej farby."));

    // The chip shows one decimal; the message line of the same colour trims it.
    QStringList chipTexts;
    for (QLabel* label : control<QWidget>(&sheet, "supplier-order-chips")->findChildren<QLabel*>())
        chipTexts.append(label->text());
    EXPECT_TRUE(chipTexts.contains(QStringLiteral("RAL 7016 • Mat • 25.0 kg")));
    // Builds the order straight from the form, with a fixed time and a fixed id, without
    // submitting the sheet. Colours follow the paints, so last() is RAL 7016 even though grey is
    // still ticked with 0.
    const SupplierOrder order =
        sheet.form().build(m_store->data().powders, suppliers[1].id, Instant(), [] { return QStringLiteral("x"); });
    EXPECT_EQ(order.lines.last(), QStringLiteral("RAL 7016 (Mat) — 25 kg"));

    // Unticking takes the paint out; the colour alone may be ordered.
    control<QCheckBox>(&sheet, ("supplier-order-paint-" + grey.toStdString()).c_str())->click();
    submit->click();
    processPendingEvents();
    EXPECT_EQ(sheet.result(), int(QDialog::Accepted));
}

TEST_F(TestSupplierOrderDialogs, ByEmailCopyThenOpenStoresTheDraftsOnce)
{
    auto screen = openStock();
    orderFrom(*screen, QStringLiteral("Tiger Coatings Polska"), "paint-supplier-order-email");
    auto* sheet = waitForWindow<SupplierOrderSheet>();
    ASSERT_NE(sheet, nullptr);
    const QString black = samplePaints()[2].id;
    control<QCheckBox>(sheet, ("supplier-order-paint-" + black.toStdString()).c_str())->click();
    // The fraction shows the number format of the message: 2.5 becomes "2,5 kg", while the paint's
    // whole 25 is written without decimals.
    sheet->addExtraColor({QStringLiteral("RAL 7016"), 2.5, QStringLiteral("Mat")});
    press(sheet, "supplier-order-submit");

    auto* dialog = waitForWindow<SupplierOrderEmailDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(control<QLineEdit>(dialog, "supplier-email-address")->text(),
              QStringLiteral("zamowienia@tiger.example.pl"));
    EXPECT_EQ(control<QLineEdit>(dialog, "supplier-email-subject")->text(),
              QStringLiteral("Zamówienie farby — Lakiernia Proszkowa Orzeł"));
    const QString body = control<QPlainTextEdit>(dialog, "supplier-email-body")->toPlainText();
    EXPECT_TRUE(body.contains(QStringLiteral("1. Tiger Drylac • RAL 9005 • Gładka matowa • Farby proszkowe — 25 kg\n"
                                             "2. RAL 7016 (Mat) — 2,5 kg\n")))
        << body.toStdString();
    // Getting as far as the preview stores nothing; the drafts are written by the first delivery.
    EXPECT_TRUE(storedDraftIds().isEmpty());

    press(dialog, "supplier-email-copy");
    // Storing the drafts runs as a task, so the result text and the clipboard are read only when
    // the dialog is no longer busy.
    ASSERT_TRUE(waitUntil([&] { return !dialog->busy(); }));
    EXPECT_EQ(dialog->resultText(),
              QStringLiteral("Skopiowano adres, temat i treść. Wklej wiadomość do swojej poczty."));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("Do: zamowienia@tiger.example.pl\nTemat: Zamówienie farby — Lakiernia Proszkowa Orzeł\n\n")));
    // Each order line becomes a draft of its own: one for the black paint and one for RAL 7016.
    EXPECT_EQ(storedDraftIds().size(), 2);

    press(dialog, "supplier-email-open");
    ASSERT_TRUE(waitUntil([&] { return !dialog->busy(); }));
    EXPECT_EQ(dialog->resultText(), QStringLiteral("Przekazano wiadomość do poczty. Sprawdź ją i wybierz „Wyślij” w "
                                                   "programie pocztowym."));
    ASSERT_EQ(m_opened.size(), 1);
    // The dialog remembers that its drafts are stored. Opening after copying leaves 2 of them;
    // storing again would give 4.
    EXPECT_EQ(storedDraftIds().size(), 2);
    const PowderPurchaseOrder& colour = m_store->data().powderPurchaseOrders.first();
    EXPECT_EQ(colour.status, QStringLiteral("draft"));
    EXPECT_EQ(colour.supplierId, samplePaintSuppliers()[1].id);
}

TEST_F(TestSupplierOrderDialogs, AddressChecksBlockOnlyTheMailProgram)
{
    // The counter is shared, so runs are counted in one place even if the dialog works on a copy
    // of the step.
    auto runs = std::make_shared<int>(0);
    BeforeSendStep step = [runs]() -> QCoro::Task<std::optional<QString>> {
        ++*runs;
        // No value means the step succeeded; a string would be the error to show, as in the failed
        // save test.
        co_return std::nullopt;
    };
    const UrlOpener open = [this](const QUrl& url) {
        m_opened.append(url);
        return true;
    };
    SupplierOrderEmailDialog dialog(QString(), QStringLiteral("Zamówienie farby — X"), QStringLiteral("Treść"), step,
                                    open);
    dialog.show();
    // deliver(true) opens the mail program and deliver(false) copies. The empty address is refused
    // before the step runs, so the count stays 0.
    runTask(dialog.deliver(true));
    EXPECT_TRUE(control<QLabel>(&dialog, "supplier-email-address-error")->isVisible());
    EXPECT_EQ(*runs, 0);
    runTask(dialog.deliver(false)); // copying needs no address
    EXPECT_EQ(dialog.resultText(),
              QStringLiteral("Skopiowano adres, temat i treść. Wklej wiadomość do swojej poczty."));
    // The address line is kept even when it is empty, so the copied text has the same layout with
    // or without an address.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Do: \nTemat: Zamówienie farby — X\n\nTreść"));
    EXPECT_EQ(*runs, 1);

    // An address carrying a header of its own is not an address; the link it would make has only its two fields.
    typeInto(control<QLineEdit>(&dialog, "supplier-email-address"), QStringLiteral("x@y.pl?bcc=z@w.pl"));
    runTask(dialog.deliver(true));
    EXPECT_TRUE(m_opened.isEmpty());
    // Calls the link builder directly, past the dialog's address check. The question mark has to
    // be encoded as part of the address; left raw, it would start the query and make bcc a field
    // of the link.
    const QUrl link = mailDraftUrl(QStringLiteral("Treść"), QStringLiteral("x@y.pl?bcc=z@w.pl"), QStringLiteral("T"));
    QStringList keys;
    for (const auto& [key, value] : QUrlQuery(link).queryItems())
        keys.append(key);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("subject"), QStringLiteral("body")}));
    // path() returns the decoded text, so the encoded question mark reads as typed here.
    EXPECT_TRUE(link.path().startsWith(QStringLiteral("x@y.pl?bcc=z@w.pl")));

    // A valid address opens the mail program without storing the drafts again.
    typeInto(control<QLineEdit>(&dialog, "supplier-email-address"), QStringLiteral("biuro@tiger.pl"));
    runTask(dialog.deliver(true));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first().scheme(), QStringLiteral("mailto"));
    // Still 1, from the copy made earlier: neither the refused address nor this opening ran the
    // step again.
    EXPECT_EQ(*runs, 1);
}

TEST_F(TestSupplierOrderDialogs, FailedDraftSaveIsShownAndNothingLeaves)
{
    // The returned text is the reason for the failure, and the dialog puts it after its own "Nie
    // zapisano szkicu zamówienia: ".
    BeforeSendStep step = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("Brak uprawnień."); };
    SupplierOrderEmailDialog dialog(QStringLiteral("a@b.pl"), QStringLiteral("T"), QStringLiteral("B"), step,
                                    [this](const QUrl& url) {
                                        m_opened.append(url);
                                        return true;
                                    });
    dialog.show();
    // The address is valid and the opener would succeed, so only the failed step can keep m_opened
    // empty.
    runTask(dialog.deliver(true));
    EXPECT_EQ(dialog.resultText(), QStringLiteral("Nie zapisano szkicu zamówienia: Brak uprawnień."));
    EXPECT_FALSE(dialog.draftsSaved());
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(TestSupplierOrderDialogs, SmsOrderOfOnePaintIsCopiedAfterItsDraftIsStored)
{
    auto screen = openStock();
    const Powder primer = samplePaints()[1];
    // Started without waiting for it to finish, because the test itself has to fill in the dialog
    // this call opens.
    startDetached(screen->onPaintOptionSelected(primer.id, QStringLiteral("order")), screen.get());
    auto* dialog = waitForWindow<SinglePaintOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    // The paint's own supplier is offered first.
    EXPECT_EQ(dialog->supplierId(), primer.supplierId);
    typeInto(control<QLineEdit>(dialog, "single-order-quantity"), QStringLiteral("0"));
    // With a quantity of 0 the dialog stays open and marks the field, so the same dialog can be
    // corrected and sent below.
    press(dialog, "single-order-sms");
    EXPECT_TRUE(control<QLabel>(dialog, "single-order-quantity-error")->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    // A decimal comma is accepted as input and comes back in the copied line as "2,5 kg".
    typeInto(control<QLineEdit>(dialog, "single-order-quantity"), QStringLiteral("2,5"));
    press(dialog, "single-order-sms");
    // The notice appears on the stock screen, not in the dialog, and it is the sign that storing
    // and copying are done.
    ASSERT_TRUE(waitUntil([&] { return !snackText(*screen).isEmpty(); }));
    EXPECT_EQ(snackText(*screen), QStringLiteral("Treść zamówienia skopiowano. Wklej ją do swojej wiadomości."));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(
        QStringLiteral("1. Podkład epoksydowy • RAL 7035 • Gładka matowa • podkład • Farby ciekłe — 2,5 kg")));
    ASSERT_EQ(m_store->data().powderPurchaseOrders.size(), 1);
    EXPECT_EQ(m_store->data().powderPurchaseOrders.first().powderId, primer.id);
}

} // namespace
} // namespace tinctoria::test
