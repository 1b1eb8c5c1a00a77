/*
 * Draws the settlements ledger, its schedule mode and the bank import dialog from sales invoices
 * and purchases set around a fixed 20 March 2025. Purchases go through real stores in a temporary
 * folder: a row first, then optionally the XML and a payment basis, and payments only on top of
 * that basis. Sales are plain documents kept in m_documents. ledgerPage() joins both sides by
 * giving the screen loaders that return copies of them, so the data has to be filled in before a
 * page is built.
 */
#include "GalleryFixture.h"

#include "support/FaXmlFixture.h"
#include "support/InvoiceFixtures.h"
#include "support/LocalZone.h"

#include "base/Clock.h"
#include "purchases/PurchaseBankCsv.h"
#include "purchases/PurchaseBankDialogState.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchasesState.h"
#include "purchases/ui/PurchaseBankDialog.h"
#include "register/ui/ledger/SettlementsLedgerScreen.h"

namespace tinctoria::test {
namespace {

const QString workshopNip = QStringLiteral("7792389217");

class GalleryLedger : public GalleryFixture {
protected:
    void SetUp() override
    {
        GalleryFixture::SetUp();
        // The due dates below are chosen around this day, so whether a document counts as overdue
        // depends on it. fromLocalFields gives an optional, which holds a value for this valid
        // date.
        Clock::setFixed(*Instant::fromLocalFields(2025, 3, 20, 10));
        loadWorkshop();
        const QString folder = m_dir.filePath(QStringLiteral("purchases"));
        m_stores.invoices = std::make_shared<PurchaseInvoiceStore>(folder, QStringLiteral("firma"), workshopNip);
        m_stores.payments = std::make_shared<PurchasePaymentStore>(folder, QStringLiteral("firma"), workshopNip);
        // Both stores are loaded before a test touches them, so rows and payments are added to a
        // store that has already read its folder.
        runTask(m_stores.invoices->load());
        runTask(m_stores.payments->load());
    }
    void TearDown() override
    {
        // The stores work on files in the fixture's folder, so they are let go before the base
        // TearDown.
        m_stores = {};
        Clock::setFixed(std::nullopt);
        GalleryFixture::TearDown();
    }

    // The serial makes the KSeF number unique, so it must differ between purchases of one test.
    // `due` reaches the stores only through the XML and the basis; with `withXml` false it has no
    // effect. The returned number is the key for later payments.
    QString addPurchase(int serial, const char* seller, const char* number, const char* gross, const char* due,
                        bool withXml, bool paidPerIssuer = false)
    {
        // The serial is padded to two digits: 1 becomes "01" and the number ends in 7E01-3D.
        // Values from 100 up would make it one character longer.
        const QString ksef = QStringLiteral("5261041727-20250310-4F2A9C1B7E%1-3D").arg(serial, 2, 10, QLatin1Char('0'));
        const Json row = {{"ksefNumber", ksef.toStdString()},
                          {"invoiceNumber", number},
                          {"issueDate", "2025-03-10"},
                          {"seller", seller},
                          {"sellerNip", "5261041727"},
                          {"grossAmount", gross},
                          {"currency", "PLN"}};
        runTask(m_stores.invoices->putRows({PurchaseInvoiceMeta::fromJson(row)}));
        if (withXml) {
            FaXmlFixture xml;
            // The seller may hold Polish letters, so it is read as UTF-8; fromLatin1 would turn
            // "Łódź" into other characters. Amounts and dates are plain ASCII, where both give the
            // same text.
            xml.sellerName = QString::fromUtf8(seller);
            xml.number = QString::fromUtf8(number);
            xml.gross = QString::fromLatin1(gross);
            // Net equals gross and VAT is 0.00, so the totals in the XML add up for any amount
            // passed in.
            xml.net = QString::fromLatin1(gross);
            xml.vat = QStringLiteral("0.00");
            xml.dueDate = QString::fromLatin1(due);
            if (paidPerIssuer)
                xml.paidOn = QStringLiteral("2025-03-11");
            runTask(m_stores.invoices->writeXml(ksef, xml.bytes()));
            // The basis repeats the gross amount and due date of the XML. pay() looks it up, so a
            // purchase added without XML cannot be paid through that method.
            runTask(m_stores.payments->setBasis(ksef, PurchasePaymentBasis::init(QString::fromLatin1(gross),
                                                                                 QStringLiteral("PLN"),
                                                                                 QString::fromLatin1(due))));
        }
        return ksef;
    }

    void pay(const QString& ksef, const char* amount, int serial)
    {
        PurchasePaymentEntry::Fields f;
        // The two padded digits complete the last group of the id, so serial 1 ends in 2f3a01.
        // Each payment in a test needs its own serial.
        f.id = QStringLiteral("6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a%1").arg(serial, 2, 10, QLatin1Char('0'));
        f.kind = QStringLiteral("payment");
        f.amount = QString::fromLatin1(amount);
        f.paidOn = QStringLiteral("2025-03-15");
        // find() is dereferenced without a check: the purchase must have been added with its XML,
        // which is what stores a basis for it.
        f.basis = *m_stores.payments->bases().find(ksef);
        runTask(m_stores.payments->addPending(ksef, PurchasePaymentEntry::create(f), [] { return true; }));
    }

    static Invoice sale(const char* id, const char* number, const char* buyer, const char* nip, const char* due,
                        qint64 price, qint64 paid)
    {
        Invoice document = sampleInvoice(QString::fromLatin1(id));
        document.state = QStringLiteral("issued");
        document.number = QString::fromLatin1(number);
        document.buyer = partyMap(buyer, "ul. Długa 1, 30-001 Kraków", nip);
        document.dueDate = QString::fromLatin1(due);
        document.lines = {invoiceLine(QStringLiteral("Malowanie proszkowe"), 1000, price)};
        // A sale with nothing paid gets no payment entry at all, rather than an entry of zero.
        if (paid != 0)
            document.payments = Json::array({paymentEntry(QStringLiteral("p-") + document.id, paid)});
        return document;
    }

    void fillLedger()
    {
        // Seen from 20 March, s1 is eight days late, s2 is due today and partly paid, s3 is due in
        // three days and s4 next month. s5 was paid 36900, which is 30000 plus 23 percent. s6 has
        // 30 February as its due date, a day that does not exist. The long buyer name of s3 tests
        // the narrow width.
        m_documents = {sale("s1", "FV/0012/2025", "Metalbud Sp. z o.o.", "5260250995", "2025-03-12", 150000, 0),
                       sale("s2", "FV/0015/2025", "Kowalski Ogrodzenia", "", "2025-03-20", 48000, 20000),
                       sale("s3", "FV/0017/2025", "Stal-Projekt Spółka Jawna Oddział Produkcji Konstrukcji",
                            "6340197176", "2025-03-23", 210000, 0),
                       sale("s4", "FV/0018/2025", "Metalbud Sp. z o.o.", "5260250995", "2025-04-30", 90000, 0),
                       sale("s5", "FV/0009/2025", "Auto-Serwis Nowak", "7010002137", "2025-03-05", 30000, 36900),
                       sale("s6", "FV/0019/2025", "Bramy Wiśniewski", "", "2025-02-30", 12000, 0)};
        const QString late = addPurchase(1, "Łódź Farby Sp. z o.o.", "FV/2025/03/17", "1230.00", "2025-03-18", true);
        // Of 1230.00 a part of 230.00 is paid, which leaves 1000.00 open on an invoice that fell
        // due two days before the fixed date.
        pay(late, "230.00", 1);
        addPurchase(2, "Proszki i Lakiery Kraków", "PK/118/2025", "615.00", "2025-03-26", true);
        // The due date of 8 March has passed, but the XML says the invoice was paid on 11 March,
        // so this one covers a purchase settled according to its issuer.
        addPurchase(3, "Zawieszki Poznań", "ZP/7/03", "86.10", "2025-03-08", true, true);
        addPurchase(4, "Pulverlack GmbH", "PL-2025-331", "310.50", "2025-03-30", false);
    }

    QWidget* ledgerPage(bool schedule)
    {
        SettlementsSource::Inputs source;
        source.canRead = [] { return true; };
        // Captures live in the lambda object and not in the coroutine's frame, so the list is
        // copied into a local that the coroutine owns. The store loader below does the same.
        source.loadInvoices = [documents = m_documents]() -> QCoro::Task<QList<Invoice>> {
            QList<Invoice> copy = documents;
            co_return copy;
        };
        source.openStores = [stores = m_stores]() -> QCoro::Task<PurchaseStores> {
            PurchaseStores copy = stores;
            co_return copy;
        };
        SettlementsLedgerState::Inputs inputs;
        inputs.source = std::make_shared<SettlementsSource>(source);
        inputs.scheduleMode = schedule;
        auto* page = new SettlementsLedgerScreen(nullptr, inputs);
        // The screen loads on its own after construction. Both conditions are needed for a full
        // page: data must have arrived and no work may be running.
        waitUntil([page] { return page->state().data().has_value() && !page->state().busy(); });
        return page;
    }

    const LocalZone m_zone;
    PurchaseStores m_stores;
    QList<Invoice> m_documents;
};

TEST_F(GalleryLedger, Ledger)
{
    fillLedger();
    renderAt(QStringLiteral("settlements-ledger"), [this] { return ledgerPage(false); },
             {{QSize(1280, 1100), QString()}, {QSize(420, 2200), QStringLiteral("-narrow")}});
}

TEST_F(GalleryLedger, Schedule)
{
    fillLedger();
    renderAt(
        QStringLiteral("settlements-schedule"), [this] { return ledgerPage(true); },
        {{QSize(1280, 900), QString()}, {QSize(420, 1600), QStringLiteral("-narrow")}},
        [](QWidget& page) {
            // The callback receives the page as a plain QWidget; the cast holds because
            // ledgerPage() builds nothing but this screen. The events are worked off so that the
            // filtered rows are in place for the picture.
            static_cast<SettlementsLedgerScreen&>(page).state().setStateFilter(QStringLiteral("Po terminie"));
            processPendingEvents();
        });
}

TEST_F(GalleryLedger, BankDialog)
{
    // One operation matched, one that fits two documents, one already saved.
    const QString first = addPurchase(1, "Łódź Farby Sp. z o.o.", "FV/2025/03/17", "1230.00", "2025-03-24", true);
    // These two purchases differ only in their serial: seller, number, amount and due date are
    // equal. The operation of -400,00 therefore fits both, and the dialog cannot settle on one.
    addPurchase(2, "Łódź Farby Sp. z o.o.", "FV/2025/03/21", "400.00", "2025-03-28", true);
    addPurchase(3, "Łódź Farby Sp. z o.o.", "FV/2025/03/21", "400.00", "2025-03-28", true);
    const QList<PurchaseBankOperation> operations = parsePurchaseBankCsv(
        QStringLiteral("id;data;kwota;waluta;nip;faktura;tytul\n"
                       "PKO-2025-03-18-0042;2025-03-18;-1000,00;PLN;5261041727;FV/2025/03/17;Zapłata FV/2025/03/17\n"
                       "PKO-2025-03-19-0007;2025-03-19;-400,00;PLN;5261041727;FV/2025/03/21;Zapłata FV/2025/03/21\n"
                       "PKO-2025-03-12-0100;2025-03-12;-230,00;PLN;5261041727;FV/2025/03/17;Zaliczka\n"));
    // Index 2 is the -230,00 operation, as the header line is not counted. Booked against the
    // first purchase it leaves 1230.00 - 230.00 = 1000.00, exactly the amount of the first
    // operation.
    const PurchaseBankOperation saved = operations.at(2);
    // The entry is added before the dialog's state is built, so the third operation is already
    // known as saved when the operations are compared with the payments.
    runTask(m_stores.payments->addPending(
        first, purchaseBankEntry(saved, *m_stores.invoices, *m_stores.payments->bases().find(first)),
        [] { return true; }));
    PurchasesState::Inputs inputs;
    inputs.invoices = m_stores.invoices;
    inputs.payments = m_stores.payments;
    inputs.hasAccess = [] { return true; };
    // Both states are locals: the dialog state is built on `state`, and the widget on the dialog
    // state. They are declared in that order and must stay in scope until render is done.
    PurchasesState state(inputs);
    PurchaseBankDialogState dialog(state, operations);
    render(QStringLiteral("purchases-bank-dialog"), [&dialog] { return new PurchaseBankDialog(nullptr, dialog); });
}

} // namespace
} // namespace tinctoria::test
