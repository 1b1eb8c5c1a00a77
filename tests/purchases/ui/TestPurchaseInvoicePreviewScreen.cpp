// The received invoice's preview offscreen: its sections read from the XML, the parties side by side only on a wide
// page, a document from a file without marks or payments, the real PDF saved through the save dialog, a failed
// print, and the page giving way to the no-access text at the next change of the central store.

#include "support/FaXmlFixture.h"
#include "support/LocalZone.h"
#include "support/StoreFixture.h"
#include "support/WidgetDriving.h"

#include "base/Clock.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/ui/PurchaseFileDialogs.h"
#include "purchases/ui/PurchaseInvoicePreviewScreen.h"

#include <QLabel>
#include <QPushButton>

using namespace tinctoria;
using test::runTask;

namespace test_purchase_invoice_preview_screen {

// Passed to open() as the default KSeF number and repeated inside the expected label text and the
// saved PDF's file name.
const QString number = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");
const QString nip = QStringLiteral("7792389217");

// Builds the screen over a real invoice store and a real payment store. The save dialog is
// replaced in open(), while access is a flag the test can flip with the page already open.
class TestPurchaseInvoicePreviewScreen : public test::AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        // Set before the stores load and the screen is built, so they meet the same instant: 20
        // March 2025, 10:00 local time. The due date the tests expect, 24 March, is then four days
        // ahead.
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        // Both stores get the same folder, company id and tax number. They are loaded to the end
        // here, so open() can build the screen without waiting for a load.
        m_invoices = std::make_shared<PurchaseInvoiceStore>(m_dir.filePath(QStringLiteral("purchases")),
                                                            QStringLiteral("firma-1"), nip);
        m_payments = std::make_shared<PurchasePaymentStore>(m_dir.filePath(QStringLiteral("purchases")),
                                                            QStringLiteral("firma-1"), nip);
        runTask(m_invoices->load());
        runTask(m_payments->load());
        // 1280 pixels is the wide case, in which the parties stand side by side. The window has to
        // be shown as well, because Qt reports a child as visible only when its ancestors are.
        m_window.resize(1280, 1000);
        m_window.show();
    }
    void TearDown() override
    {
        test::closeOpenDialogs();
        // The screen holds a bare pointer to m_store, so it goes before the base fixture is torn
        // down. Deleting a child also takes it off m_window's list, so the window does not delete
        // it again; an unopened screen is a null pointer, which delete accepts.
        delete m_screen.data();
        // The fixed time is set through a static call and would otherwise carry over into tests
        // that run later in the same process.
        Clock::setFixed(std::nullopt);
        AppStoreFixture::TearDown();
    }

    PurchaseInvoicePreviewScreen& open(std::optional<QString> ksef = number)
    {
        const QByteArray xml = test::FaXmlFixture().bytes();
        // The parsed invoice and the raw bytes come from one fixture document, so the sections on
        // the page and the XML that can be saved describe the same invoice.
        PurchaseInvoicePreviewState::Inputs inputs{.invoice = FaXmlInvoice::parseBytes(xml),
                                                   .xml = xml,
                                                   .ksefNumber = std::move(ksef),
                                                   .hasAccess = [this] { return m_access; },
                                                   .store = m_store.get(),
                                                   .invoices = m_invoices,
                                                   .payments = m_payments,
                                                   .files = purchaseFileServices(nullptr, nullptr)};
        // Stands in for the user accepting the dialog: it keeps the bytes and the suggested name
        // and returns that name as the chosen place. The other file services stay real, printing
        // among them, which the failed print relies on.
        inputs.files.saveBytesAs = [this](QStringList, QByteArray bytes,
                                          QString name) -> QCoro::Task<std::optional<QString>> {
            m_savedBytes = bytes;
            m_savedName = name;
            co_return name;
        };
        m_screen = new PurchaseInvoicePreviewScreen(&m_window, std::move(inputs));
        m_screen->show();
        test::processPendingEvents();
        return *m_screen;
    }

    QString text(const char* name) const
    {
        auto* label = test::control<QLabel>(m_screen, name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    // Whether the buyer's block stands beside the seller's.
    bool partiesSideBySide() const
    {
        // The positions are relative to each label's parent, so the comparison means something
        // only while both share one. A missing label also gives false, which is why the narrow
        // case goes on to compare the heights itself.
        auto* seller = test::control<QLabel>(m_screen, "purchase-preview-seller");
        auto* buyer = test::control<QLabel>(m_screen, "purchase-preview-buyer");
        return seller && buyer && seller->y() == buyer->y() && buyer->x() > seller->x();
    }

    const test::LocalZone m_zone;
    std::shared_ptr<PurchaseInvoiceStore> m_invoices;
    std::shared_ptr<PurchasePaymentStore> m_payments;
    QWidget m_window;
    // Turns null by itself when the screen is destroyed, so TearDown cannot delete it twice.
    QPointer<PurchaseInvoicePreviewScreen> m_screen;
    // Read through the hasAccess callback at the moment of asking, so a change reaches a screen
    // that is already open.
    bool m_access = true;
    QByteArray m_savedBytes;
    QString m_savedName;
};

TEST_F(TestPurchaseInvoicePreviewScreen, ShowsTheInvoiceAsItsXmlWritesItWithThePartiesSideBySideWhenWide)
{
    open();
    EXPECT_EQ(text("purchase-preview-header-title"), QStringLiteral("Faktura VAT"));
    EXPECT_EQ(text("purchase-preview-number"), QStringLiteral("FV/2025/03/17"));
    EXPECT_EQ(text("purchase-preview-ksef"), QStringLiteral("KSeF: ") + number);
    EXPECT_EQ(text("purchase-preview-amount"), QStringLiteral("1 230,00 PLN"));
    // Nothing was marked in the store, so this is the status of an invoice without a mark.
    EXPECT_EQ(text("purchase-preview-status"), QStringLiteral("Status własny: Do weryfikacji"));
    EXPECT_EQ(text("purchase-preview-lines-title"), QStringLiteral("Pozycje faktury · 1"));
    EXPECT_EQ(text("purchase-preview-line-1-title"), QStringLiteral("1. Farba proszkowa RAL 9005"));
    EXPECT_EQ(text("purchase-preview-due"), QStringLiteral("Termin: 2025-03-24"));
    EXPECT_NE(test::control<QPushButton>(m_screen, "purchase-preview-mark"), nullptr);
    EXPECT_NE(test::control<QPushButton>(m_screen, "purchase-preview-payments"), nullptr);
    // The amounts list opens on demand.
    EXPECT_EQ(test::shownControl<QWidget>(m_screen, "purchase-preview-amounts-list"), nullptr);
    test::press(m_screen, "purchase-preview-amounts");
    EXPECT_EQ(text("purchase-preview-amount-1-value"), QStringLiteral("230,00 PLN · P_14_1"));
    EXPECT_TRUE(partiesSideBySide());

    // The layout reacts to the resize through events, so the positions are read only after those
    // have run.
    m_window.resize(420, 1000);
    test::processPendingEvents();
    EXPECT_FALSE(partiesSideBySide());
    auto* seller = test::control<QLabel>(m_screen, "purchase-preview-seller");
    auto* buyer = test::control<QLabel>(m_screen, "purchase-preview-buyer");
    EXPECT_GT(buyer->y(), seller->y());
}

TEST_F(TestPurchaseInvoicePreviewScreen, ADocumentFromAFileHasNeitherMarksNorPayments)
{
    // Without a KSeF number there is nothing to file a mark or a payment under, so those controls
    // are not created at all; the lookups below would find them even if merely hidden.
    open(std::nullopt);
    EXPECT_EQ(text("purchase-preview-ksef"), QStringLiteral("Import XML · pochodzenie z KSeF niezweryfikowane"));
    EXPECT_EQ(test::control<QWidget>(m_screen, "purchase-preview-mark"), nullptr);
    EXPECT_EQ(test::control<QWidget>(m_screen, "purchase-preview-status"), nullptr);
    EXPECT_EQ(test::control<QWidget>(m_screen, "purchase-preview-payments"), nullptr);
    EXPECT_NE(test::control<QPushButton>(m_screen, "purchase-preview-save-xml"), nullptr);
}

TEST_F(TestPurchaseInvoicePreviewScreen, SavesTheRenderedPdfAndSaysWhenPrintingIsImpossible)
{
    open();
    test::press(m_screen, "purchase-preview-save-pdf");
    // Both conditions are needed: the bytes arrive inside the save callback, before the screen has
    // finished the action and shown its message.
    ASSERT_TRUE(test::waitUntil([&] { return !m_savedBytes.isEmpty() && !m_screen->state().busy(); }));
    EXPECT_TRUE(m_savedBytes.startsWith("%PDF"));
    EXPECT_EQ(m_savedName, QStringLiteral("faktura-otrzymana-") + number + QStringLiteral(".pdf"));
    EXPECT_EQ(test::snackText(*m_screen), QStringLiteral("Plik zapisany w wybranym miejscu."));

    // This test's device has no print dialog.
    test::press(m_screen, "purchase-preview-print");
    ASSERT_TRUE(test::waitUntil([&] { return m_screen->state().errorText().has_value(); }));
    test::processPendingEvents();
    EXPECT_EQ(text("purchase-preview-error"),
              QStringLiteral("Nie zapisano dokumentu. Spróbuj ponownie lub zapisz XML."));
    // A failed print must leave the button usable, or the user could not try again.
    EXPECT_TRUE(test::control<QPushButton>(m_screen, "purchase-preview-print")->isEnabled());
}

TEST_F(TestPurchaseInvoicePreviewScreen, LostAccessReplacesThePageAtTheNextStoreChange)
{
    open();
    // Shows that the number was visible beforehand, so its absence at the end is the effect of the
    // lost access.
    ASSERT_NE(test::shownControl<QWidget>(m_screen, "purchase-preview-number"), nullptr);
    EXPECT_EQ(test::shownControl<QWidget>(m_screen, "purchase-preview-denied"), nullptr);
    // Flipping the flag tells the screen nothing. It asks for access again when the store
    // announces a change, so the test sends that notice by hand.
    m_access = false;
    m_store->notify();
    ASSERT_TRUE(
        test::waitUntil([&] { return test::shownControl<QLabel>(m_screen, "purchase-preview-denied") != nullptr; }));
    EXPECT_EQ(text("purchase-preview-denied"), QStringLiteral("Brak dostępu do faktur tej lakierni."));
    EXPECT_EQ(test::shownControl<QWidget>(m_screen, "purchase-preview-number"), nullptr);
}

} // namespace test_purchase_invoice_preview_screen
