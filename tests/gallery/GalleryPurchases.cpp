/*
 * Draws the gallery pictures for received invoices: the tab and its list, the register workspace
 * that hosts it, the marking and payment dialogs, the invoice preview and the payments page. Tests
 * that need documents call fillArchive, which opens the purchase stores in the test's folder and
 * puts six invoices there. Their numbers are kept in m_numbers in the order of adding, so a test
 * picks an invoice by position. The tab is given just the store and the settings and must find the
 * same archive by company and tax number. Screens load in the background, so scenes wait for them
 * before the picture is taken.
 */
#include "GalleryFixture.h"

#include "support/AppDataOverride.h"
#include "support/FaXmlFixture.h"
#include "support/LocalZone.h"

#include "base/Clock.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseStores.h"
#include "purchases/PurchasesTabState.h"
#include "purchases/ui/PurchaseBulkMarkDialog.h"
#include "purchases/ui/PurchaseInvoicePreviewScreen.h"
#include "purchases/ui/PurchaseMarkDialog.h"
#include "purchases/ui/PurchaseMarksConflictDialog.h"
#include "purchases/ui/PurchasePaymentDialogs.h"
#include "purchases/ui/PurchasePaymentsScreen.h"
#include "purchases/ui/PurchasePeriodDialog.h"
#include "purchases/ui/PurchasesScreen.h"
#include "purchases/ui/PurchasesTab.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "shell/ui/ConfirmDialog.h"
#include "sync/ApplicationSupportFolder.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace tinctoria::test {
namespace {

// The workshop's own tax number. It names the archive folder in fillArchive and is also passed to
// the tab as the "sellerNip" setting; if the two differed, the tab would look for another archive.
// In the invoice rows the key "sellerNip" means the supplier instead.
const QString workshopNip = QStringLiteral("7792389217");

// Fixture for the purchase scenes. It holds the two purchase stores and the list of invoice
// numbers; both stay empty until a test calls fillArchive.
class GalleryPurchases : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        // Redirects the application data folder into the test's directory. It has to happen before
        // fillArchive asks for the support folder, so that the archive is not created among a real
        // user's files.
        m_appData.emplace(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
        // The due dates in fillArchive are chosen around this day, 20 March 2025: one falls on the
        // next day and one ten days earlier. Moving the clock changes which invoices look urgent
        // or late.
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        loadWorkshop();
    }
    void TearDown() override
    {
        // Lets go of the purchase stores while the base fixture and its folder still exist, and
        // only then goes on with the base clean-up.
        m_stores = {};
        Clock::setFixed(std::nullopt);
        GalleryFixture::TearDown();
    }

    QString companyId() const { return m_store->data().companyId.value_or(QString()); }

    // Adds one invoice to the archive: a row of list data and, when a fixture is given, its XML.
    // The caller's fixture is copied, and seller, date, gross amount and currency are overwritten
    // in the copy so that the document agrees with the row. Due date, payment details, net and VAT
    // stay as the caller set them. A null fixture leaves an invoice that has a row but no archived
    // document.
    void addInvoice(int serial, const char* seller, const char* issued, const char* gross, const char* currency,
                    const FaXmlFixture* fixture)
    {
        // Skipping eight characters of the date leaves the day, because the year and month are
        // already written in the pattern. Serial 1 issued on 2025-03-17 gives
        // 5261041727-20250317-4F2A9C1B7E01-3D. The date must therefore lie in March 2025, and the
        // serial must differ between invoices to keep the numbers unique.
        const QString number =
            QStringLiteral("5261041727-202503%1-4F2A9C1B7E%2-3D").arg(issued + 8).arg(serial, 2, 10, QLatin1Char('0'));
        // The visible number is seven times the serial, so serial 2 becomes FV/14/03/2025. The row
        // puts the gross amount in the net field and zero in VAT; the real split exists only in
        // the XML.
        const Json row = {{"ksefNumber", number.toStdString()},
                          {"invoiceNumber", QStringLiteral("FV/%1/03/2025").arg(serial * 7).toStdString()},
                          {"issueDate", issued},
                          {"seller", seller},
                          {"sellerNip", "5261041727"},
                          {"netAmount", gross},
                          {"vatAmount", "0.00"},
                          {"grossAmount", gross},
                          {"currency", currency}};
        runTask(m_stores.invoices->putRows({PurchaseInvoiceMeta::fromJson(row)}));
        if (fixture) {
            FaXmlFixture copy = *fixture;
            FaXmlFixture* xml = &copy;
            xml->sellerName = QString::fromUtf8(seller);
            xml->issueDate = QString::fromLatin1(issued);
            xml->gross = QString::fromLatin1(gross);
            xml->currency = QString::fromLatin1(currency);
            runTask(m_stores.invoices->writeXml(number, xml->bytes()));
        }
        // The position is the serial less one as long as invoices are added in order from 1. The
        // tests and the payment ids rely on that.
        m_numbers.append(number);
    }

    // An own payment against the basis of the archived XML.
    void pay(const QString& number, const char* amount)
    {
        // The basis is taken from the stored document, so an invoice added without a fixture
        // cannot be paid this way. The assertion then ends this helper but not the test that
        // called it.
        const std::optional<QByteArray> bytes = runTask(m_stores.invoices->readXml(number));
        ASSERT_TRUE(bytes);
        const PurchasePaymentBasis basis = PurchasePaymentBasis::fromXml(FaXmlInvoice::parseBytes(*bytes));
        // The basis is recorded for the invoice before the payment that refers to it, and the
        // entry carries the same basis.
        runTask(m_stores.payments->setBasis(number, basis));
        PurchasePaymentEntry::Fields f;
        // The last two digits are the invoice's position in m_numbers: position 1 gives an id
        // ending in 3a01. A second payment for the same invoice would get the same id, so this
        // helper suits one payment for each invoice.
        f.id = QStringLiteral("6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a%1")
                   .arg(m_numbers.indexOf(number), 2, 10, QLatin1Char('0'));
        f.kind = QStringLiteral("payment");
        f.amount = QString::fromLatin1(amount);
        f.paidOn = QStringLiteral("2025-03-15");
        f.basis = basis;
        runTask(m_stores.payments->addPending(number, PurchasePaymentEntry::create(f), [] { return true; }));
    }

    // An archive of received invoices in every state the list tells apart.
    void fillArchive()
    {
        // The folder is derived from the support folder, the company and the tax number, which is
        // how the tab can reach the same files later. Both stores are loaded before anything is
        // added to them.
        m_stores = purchaseStoresFor(purchaseFolder(applicationSupportFolder(), companyId(), workshopNip), companyId(),
                                     workshopNip);
        runTask(m_stores.invoices->load());
        runTask(m_stores.payments->load());
        // Due on 21 March, one day after the fixed date, and not paid: the case of a payment that
        // is coming up.
        FaXmlFixture soon;
        soon.dueDate = QStringLiteral("2025-03-21");
        addInvoice(1, "Łódź Farby Sp. z o.o.", "2025-03-17", "1230.00", "PLN", &soon);
        // Due on 10 March, so ten days late on the fixed date. The long seller name also shows how
        // the list copes with text that does not fit. The payment of 500.00 further down leaves
        // 1960.00 of the 2460.00 open.
        FaXmlFixture late;
        late.dueDate = QStringLiteral("2025-03-10");
        late.paymentForm = QStringLiteral("1");
        addInvoice(2, "Proszki i Lakiery Kraków Spółka Komandytowa Oddział w Nowej Hucie", "2025-03-03", "2460.00",
                   "PLN", &late);
        // Nothing in this document says it was paid. It becomes settled through the workshop's own
        // payment of the full 615.00 below.
        FaXmlFixture settled;
        addInvoice(3, "Hurtownia Metali Wrocław", "2025-03-05", "615.00", "PLN", &settled);
        // A negative invoice. Net and VAT are set so that they add up to the gross amount in the
        // row: -97.56 and -22.44 make -120.00.
        FaXmlFixture correction;
        correction.net = QStringLiteral("-97.56");
        correction.vat = QStringLiteral("-22.44");
        addInvoice(4, "Łódź Farby Sp. z o.o.", "2025-03-12", "-120.00", "PLN", &correction);
        // The document itself states the day of payment, so this invoice counts as paid without an
        // own entry, unlike the one at position 2.
        FaXmlFixture paid;
        paid.paidOn = QStringLiteral("2025-03-08");
        addInvoice(5, "Zawieszki Poznań", "2025-03-08", "86.10", "PLN", &paid);
        // The one invoice without an archived document, and the one in a foreign currency.
        addInvoice(6, "Pulverlack GmbH", "2025-03-14", "310.50", "EUR", nullptr);
        pay(m_numbers[1], "500.00");
        pay(m_numbers[2], "615.00");
        // Marks go to positions 2 and 4, with two different statuses. The remaining invoices stay
        // unmarked so that the list shows both kinds.
        runTask(m_stores.invoices->setMark(m_numbers[2], {true, PurchaseStatus::accepted, QString()}));
        runTask(m_stores.invoices->setMark(m_numbers[4], {true, PurchaseStatus::accountant, QString()}));
    }

    // Waits until the tab has left its preparing phase and its screen, if it has one, has finished
    // loading. A tab without a tax number may have no screen, and then the phase alone decides.
    // The same tab is returned so that the call can wrap its construction.
    static QWidget* readyTab(PurchasesTab* tab)
    {
        waitUntil([tab] {
            return tab->state().phase() != PurchasesTabState::Phase::preparing
                   && (!tab->screen() || !tab->screen()->state().loading());
        });
        return tab;
    }

    const LocalZone m_zone;
    // Optional because the path depends on the test's folder, so it is created in SetUp. It is not
    // reset in TearDown and stays in force until the fixture object itself is destroyed.
    std::optional<AppDataOverride> m_appData;
    PurchaseStores m_stores;
    QStringList m_numbers;
};

TEST_F(GalleryPurchases, TabWithoutTaxNumber)
{
    // An empty settings object has no "sellerNip", which is what brings up the view asking for a
    // tax number. No archive is needed here.
    render(QStringLiteral("purchases-no-nip"),
           [this] { return readyTab(new PurchasesTab(*m_store, Json::object(), [] {})); });
}

TEST_F(GalleryPurchases, List)
{
    fillArchive();
    const Json settings = {{"sellerNip", workshopNip.toStdString()}};
    render(QStringLiteral("purchases-list"),
           [this, settings] { return readyTab(new PurchasesTab(*m_store, settings, [] {})); });
}

TEST_F(GalleryPurchases, ListWithASelection)
{
    fillArchive();
    const Json settings = {{"sellerNip", workshopNip.toStdString()}};
    // Tall enough for the rows under the header; two of them selected for marking.
    renderAt(
        QStringLiteral("purchases-list-selected"),
        [this, settings] { return readyTab(new PurchasesTab(*m_store, settings, [] {})); },
        {{QSize(1480, 1500), QString()}, {QSize(420, 2400), QStringLiteral("-narrow")}},
        [this](QWidget& tab) {
            // The cast fits because the builder above returns a PurchasesTab, and the screen
            // exists since readyTab has waited for it. Positions 0 and 3 are an ordinary invoice
            // and a correction from the same seller, so the selection mixes a positive and a
            // negative amount.
            PurchasesState& state = static_cast<PurchasesTab&>(tab).screen()->state();
            state.setSelected(m_numbers[0], true);
            state.setSelected(m_numbers[3], true);
            processPendingEvents();
        });
}

TEST_F(GalleryPurchases, RegisterWorkspace)
{
    fillArchive();
    // The register gets a folder of its own, while the purchase archive stays where fillArchive
    // put it. The register is written without documents; its settings carry the tax number that
    // the purchases workspace needs.
    const QString support = m_dir.filePath(QStringLiteral("register-support"));
    const QString registerFile = invoiceRegisterFile(support, companyId());
    QDir().mkpath(support + QStringLiteral("/invoices"));
    replaceInvoiceRegisterNow(registerFile, encodeInvoiceRegister(companyId(), {}));
    writeInvoiceSettingsNow(registerFile, Json{{"sellerNip", workshopNip.toStdString()}});
    // Tall enough for the first rows of the list under its header.
    renderAt(QStringLiteral("invoice-register-purchases"),
             [this, support] {
                 // There are two waits for two loads. The register has to finish before the
                 // workspace is switched, and the events after the switch give the purchases tab
                 // time to appear. The tab is then found by an object name that ends in the
                 // company id and waited for separately; if it is not there, the screen is drawn
                 // as it is.
                 auto* screen = new InvoiceRegisterScreen(
                     *m_store, std::nullopt, false, InvoiceRegisterServices{[support] { return support; }, QUrl()});
                 waitUntil([screen] { return !screen->state().loading(); });
                 screen->state().selectWorkspace(QStringLiteral("Zakupy"));
                 processPendingEvents();
                 if (auto* tab = screen->findChild<PurchasesTab*>(QStringLiteral("purchases-") + companyId()))
                     readyTab(tab);
                 return screen;
             },
             {{QSize(1280, 1100), QString()}, {QSize(420, 1600), QStringLiteral("-narrow")}});
}

TEST_F(GalleryPurchases, PeriodDialog)
{
    render(QStringLiteral("purchases-period-dialog"), [] {
        // The later date is the day of the fixed clock, so the dialog shows a period running from
        // the first of the month to today.
        return new PurchasePeriodDialog(nullptr, QDate(2020, 1, 1), QDate(2025, 3, 20), QDate(2025, 3, 1),
                                        QDate(2025, 3, 20));
    });
}

TEST_F(GalleryPurchases, BulkMarkDialog)
{
    render(QStringLiteral("purchases-bulk-mark-dialog"),
           [] { return purchaseBulkMarkDialog(nullptr, 3, PurchaseStatus::accountant); });
}

TEST_F(GalleryPurchases, MarksConflictDialog)
{
    render(QStringLiteral("purchases-marks-conflict-dialog"), [this] {
        // Two marks that disagree about one invoice: accepted with a note, and disputed without
        // one. They are passed in directly, so no real conflict between stores has to be caused.
        return new PurchaseMarksConflictDialog(
            nullptr, m_store.get(), [] { return true; }, QStringLiteral("FV/14/03/2025"),
            {true, PurchaseStatus::accepted, QStringLiteral("Cena farby zgodna z ofertą.")},
            {{true, PurchaseStatus::disputed, QString()}, 4});
    });
}

TEST_F(GalleryPurchases, MarkDialog)
{
    render(QStringLiteral("purchases-mark-dialog"), [this] {
        return new PurchaseMarkDialog(
            nullptr, m_store.get(), [] { return true; },
            {true, PurchaseStatus::disputed, QStringLiteral("Sprawdzić cenę proszku RAL 9005.")});
    });
}

// A received invoice with every part the preview reads: a date of sale, two lines (one priced gross), a VAT field in
// złoty under a euro invoice and the seller's account.
QByteArray fullPreviewXml()
{
    FaXmlFixture fixture;
    fixture.currency = QStringLiteral("EUR");
    // The extra parts are inserted as text before or after a known tag, and the tag itself is
    // written back each time. A tag that is missing from the fixture makes its replacement do
    // nothing, without an error, so a change to the fixture's text can quietly drop a part from
    // the preview.
    QString xml = fixture.text();
    xml.replace(QStringLiteral("<P_2>"), QStringLiteral("<P_6>2025-03-08</P_6><P_2>"));
    xml.replace(QStringLiteral("<P_15>"), QStringLiteral("<P_14_1W>987.54</P_14_1W><P_15>"));
    // Adds the second line after the closing tag of the first. The replacement contains that
    // closing tag again, but QString::replace does not search the text it has inserted, so this
    // does not repeat. The line is priced gross: 123.00 at 23 percent holds 100.00 net and 23.00
    // VAT.
    xml.replace(QStringLiteral("</FaWiersz>"),
                QStringLiteral("</FaWiersz><FaWiersz><NrWierszaFa>2</NrWierszaFa><P_7>Transport palety do "
                               "lakierni</P_7><P_8A>usł.</P_8A><P_8B>1</P_8B><P_9B>123.00</P_9B><P_11A>123.00"
                               "</P_11A><P_12>23</P_12></FaWiersz>"));
    xml.replace(QStringLiteral("<FormaPlatnosci>"),
                QStringLiteral("<RachunekBankowy><NrRB>61109010140000071219812874</NrRB></RachunekBankowy>"
                               "<FormaPlatnosci>"));
    return xml.toUtf8();
}

TEST_F(GalleryPurchases, PreviewPage)
{
    fillArchive();
    const QString number = m_numbers[0];
    // The page shows this fuller document and not the XML archived under the number. The number
    // serves to find the mark, set below, and the payments in the stores.
    const QByteArray xml = fullPreviewXml();
    runTask(
        m_stores.invoices->setMark(number, {true, PurchaseStatus::accepted, QStringLiteral("Zgodne z zamówieniem.")}));
    renderAt(QStringLiteral("purchases-preview"),
             [&] {
                 return new PurchaseInvoicePreviewScreen(nullptr, {.invoice = FaXmlInvoice::parseBytes(xml),
                                                                   .xml = xml,
                                                                   .ksefNumber = number,
                                                                   .hasAccess = [] { return true; },
                                                                   .store = m_store.get(),
                                                                   .invoices = m_stores.invoices,
                                                                   .payments = m_stores.payments});
             },
             {{QSize(1280, 1500), QString()}, {QSize(420, 2600), QStringLiteral("-narrow")}});
}

TEST_F(GalleryPurchases, PreviewPageFromAFile)
{
    const QByteArray xml = fullPreviewXml();
    renderAt(
        QStringLiteral("purchases-preview-file"),
        [&] {
            // An invoice opened from a file has no number in the archive, and the purchase stores
            // are left out. That is the difference from the page above, which has the same
            // content.
            return new PurchaseInvoicePreviewScreen(nullptr, {.invoice = FaXmlInvoice::parseBytes(xml),
                                                              .xml = xml,
                                                              .ksefNumber = std::nullopt,
                                                              .hasAccess = [] { return true; },
                                                              .store = m_store.get()});
        },
        {{QSize(1280, 1400), QString()}, {QSize(420, 2500), QStringLiteral("-narrow")}},
        [](QWidget& page) {
            // Presses the amounts button when the page has one, so the picture shows the page
            // after that click. The events that follow let the layout take on its new size.
            if (auto* amounts = page.findChild<QPushButton*>(QStringLiteral("purchase-preview-amounts")))
                amounts->click();
            processPendingEvents();
        });
}

TEST_F(GalleryPurchases, PaymentsPage)
{
    fillArchive();
    // The late invoice of 2460.00, which already has the payment of 500.00 from fillArchive. The
    // entries below are added to that history.
    const QString number = m_numbers[1];
    const std::optional<std::pair<QByteArray, FaXmlInvoice>> document =
        runTask(m_stores.invoices->readXmlDocument(number));
    ASSERT_TRUE(document);
    const PurchasePaymentBasis basis = PurchasePaymentBasis::fromXml(document->second);
    // Builds either kind of entry. Naming an entry to reverse switches the method to "other" and
    // leaves the reference empty; an ordinary payment is a bank transfer with a reference. Date
    // and basis are common to both.
    const auto entry = [&](const char* id, const char* kind, const char* amount, const char* note,
                           std::optional<QString> reverses) {
        PurchasePaymentEntry::Fields f;
        f.id = QString::fromLatin1(id);
        f.kind = QString::fromLatin1(kind);
        f.amount = QString::fromLatin1(amount);
        f.paidOn = QStringLiteral("2025-03-18");
        f.method = reverses ? QStringLiteral("other") : QStringLiteral("bank");
        f.note = QString::fromUtf8(note);
        f.reference = reverses ? QString() : QStringLiteral("PRZ/2025/03/118");
        f.basis = basis;
        f.reverses = std::move(reverses);
        return PurchasePaymentEntry::create(f);
    };
    const auto always = [] { return true; };
    runTask(m_stores.payments->addPending(
        number, entry("7a1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a41", "payment", "300.00", "", {}), always));
    // The reversal points at the id of the payment of 300.00 just added, so it has to come second.
    // Its own amount is 0.00, because the entry it names tells how much is taken back.
    runTask(m_stores.payments->addPending(number,
                                          entry("7a1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a42", "reversal", "0.00",
                                                "Podwójnie wpisany przelew",
                                                QStringLiteral("7a1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a41")),
                                          always));
    // Taken, then the commit finds no access: the entry stays pending.
    int asked = 0;
    // The access check answers true the first time (asked becomes 1) and false from the second
    // time on (asked is 2). The exception is expected and part of the setup.
    EXPECT_THROW(runTask(m_stores.payments->addPending(
                     number, entry("7a1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a43", "payment", "200.00", "", {}),
                     [&asked] { return ++asked == 1; })),
                 AppError);
    ASSERT_TRUE(m_stores.payments->hasPending(number));
    // The register cannot be written now: the page's own load keeps the entry pending and says so.
    QFile::remove(m_stores.payments->file());
    // Puts a folder where the register file was. The file must be removed first, since a folder
    // cannot be made under the path of a file. The inner folder keeps the outer one from being
    // empty, so it cannot simply be replaced by a file.
    QDir().mkpath(m_stores.payments->file() + QStringLiteral("/blocked"));
    // Tall enough to show the history with the reversal under the balance.
    renderAt(
        QStringLiteral("purchases-payments-page"),
        [&] {
            return new PurchasePaymentsScreen(nullptr, {.payments = m_stores.payments,
                                                        .ksefNumber = number,
                                                        .invoice = document->second,
                                                        .hasAccess = [] { return true; },
                                                        .store = m_store.get()});
        },
        {{QSize(1280, 1150), QString()}, {QSize(420, 1700), QStringLiteral("-narrow")}},
        [](QWidget& page) {
            // The page starts a load of its own when it opens. The click waits for its end,
            // because the entries must be listed before the title button of the 300.00 payment can
            // be found.
            waitUntil([&page] { return !static_cast<PurchasePaymentsScreen&>(page).state().busy(); });
            if (auto* title = page.findChild<QPushButton*>(
                    QStringLiteral("purchase-entry-title-7a1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a41")))
                title->click();
            processPendingEvents();
        });
}

TEST_F(GalleryPurchases, PaymentEntryDialog)
{
    render(QStringLiteral("purchases-payment-entry-dialog"), [this] {
        PurchasePaymentDraft draft;
        // The amount is text as a person types it in Polish, with a comma, while the basis below
        // uses a point. The draft covers the whole 1230.00, and its day is that of the fixed
        // clock.
        draft.amountText = QStringLiteral("1230,00");
        draft.method = QStringLiteral("bank");
        draft.paidOn = QStringLiteral("2025-03-20");
        draft.currency = QStringLiteral("PLN");
        draft.paymentForms = QStringLiteral("Przelew");
        return new PurchasePaymentEntryDialog(
            nullptr, m_store.get(), [] { return true; }, draft,
            PurchasePaymentBasis::init(QStringLiteral("1230.00"), QStringLiteral("PLN"), QStringLiteral("2025-03-24")));
    });
}

TEST_F(GalleryPurchases, PaymentReversalDialog)
{
    // The dialog receives the finished entry, so the payment is made here and never stored in the
    // archive.
    PurchasePaymentEntry::Fields f;
    f.id = QStringLiteral("7a1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a51");
    f.kind = QStringLiteral("payment");
    f.amount = QStringLiteral("1230.00");
    f.paidOn = QStringLiteral("2025-03-18");
    f.basis = PurchasePaymentBasis::init(QStringLiteral("1230.00"), QStringLiteral("PLN"), std::nullopt);
    const PurchasePaymentEntry paid = PurchasePaymentEntry::create(f);
    render(QStringLiteral("purchases-payment-reversal-dialog"), [this, paid] {
        return new PurchasePaymentReversalDialog(
            nullptr, m_store.get(), [] { return true; }, paid);
    });
}

} // namespace
} // namespace tinctoria::test
