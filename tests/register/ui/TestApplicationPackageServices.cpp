// The accountant's package as the application runs it: the sales documents through the system's own PDF and
// summary builders, and the received invoices saved on this device read back from their folder and packed by their
// own package under "Zakupy/". Nothing stands in for a part of the package; the written ZIP is read back and
// tested by common ZIP tools.

#include "support/AccountantFixtures.h"
#include "support/AppDataOverride.h"
#include "support/BackupFixture.h"
#include "support/FaXmlFixture.h"
#include "support/FakePackageHost.h"
#include "support/PdfReading.h"
#include "support/StoreFixture.h"
#include "support/ThrownMessage.h"
#include "support/ZipTools.h"

#include "base/Clock.h"
#include "documents/SalesRegisterCsv.h"
#include "documents/ZipFiles.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseStores.h"
#include "register/accountant/AccountantPackage.h"
#include "register/ui/accountant/ApplicationPackageServices.h"
#include "store/AppStore.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace tinctoria {
namespace {

using test::issuedInvoice;
using test::runTask;

// The number is written with dashes and spaces, while the purchases manifest is expected to carry
// the bare digits 7792389217. The same settings go to the stores that save the invoices and to the
// services that read them back, so both must resolve to the same folder.
const Json settingsWithNip = {{"sellerNip", "779-238 92 17"}};

// A received invoice of the workshop (tax number 7792389217) issued on the day.
struct Received {
    // The first part is the seller's tax number and the second the date: 5261041727-20260305
    // belongs to an invoice issued on 2026-03-05. It also names the XML and PDF entries in the
    // archive.
    QString ksefNumber;
    QString invoiceNumber;
    QString issueDate;
    // When false, saveReceived still stores the invoice's row but writes no XML, which leaves a
    // listed invoice without its file.
    bool xmlSaved = true;
};

// Each test fills m_context.documents, calls saveReceived, sets the host's choice and then calls
// run(). That order matters, because run() builds the services and the package from what is on
// disk and in the context at that moment.
class TestApplicationPackageServices : public test::AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        ASSERT_TRUE(m_documents.isValid());
        // Built here rather than with the fixture, because it needs a path inside the fixture's
        // own folder. It must be in place before saveReceived, so that the purchase files land
        // there and not in the user's real application folder.
        m_appData.emplace(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
        // The clock stands at 10 April 2026, after the March period and after the April invoice,
        // so leaving April out has to come from the period and not from today's date.
        Clock::setFixed(Instant::fromLocalFields(2026, 4, 10, 9, 30));
        writeData({{"companyId", "firma-1"}, {"memberRole", "owner"}});
        runTask(m_store->loadLocalData());

        AppStore* store = m_store.get();
        m_context.registerShown = [] { return true; };
        // The role and the company are read from the store when the package asks, not copied here.
        // The lambdas hold a plain pointer, so m_store must keep the same store while the context
        // is in use.
        m_context.memberRole = [store] { return store->data().memberRole; };
        m_context.currentCompanyId = [store] { return store->data().companyId; };
        // Equal to the companyId written above; the documents in the context belong to the company
        // that the store currently has open.
        m_context.invoiceStoreCompanyId = QStringLiteral("firma-1");
        // Both ends count: the invoice issued on 31 March is expected in the package and the one
        // of 2 April is not.
        m_context.periodFilter = DateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)};
        m_context.host = &m_host;
    }
    void TearDown() override
    {
        // The fixed time is set through a static call, so without this it would stay in force for
        // the tests that run afterwards in the same process.
        Clock::setFixed(std::nullopt);
        AppStoreFixture::TearDown();
    }

    // The received invoices as a download leaves them in the device's folder; the stores are let go afterwards,
    // so the run reads them back from the files.
    void saveReceived(const QList<Received>& documents)
    {
        const PurchaseStores stores = runTask(openPurchaseStores(*m_store, settingsWithNip));
        QList<PurchaseInvoiceMeta> rows;
        for (const Received& document : documents) {
            // Number, KSeF number and date vary; seller, amount and currency are the same for the
            // whole list, since the assertions tell the invoices apart by their KSeF numbers.
            rows.append(PurchaseInvoiceMeta::fromJson(Json{{"ksefNumber", json::utf8(document.ksefNumber)},
                                                           {"invoiceNumber", json::utf8(document.invoiceNumber)},
                                                           {"issueDate", json::utf8(document.issueDate)},
                                                           {"seller", "Łódź Farby Sp. z o.o."},
                                                           {"sellerNip", "5261041727"},
                                                           {"grossAmount", "1230.00"},
                                                           {"currency", "PLN"}}));
        }
        // The rows are stored in one call before the XML files, and independently of them, which
        // is what lets the second test list an invoice that has no file.
        runTask(stores.invoices->putRows(rows));
        for (const Received& document : documents) {
            if (document.xmlSaved)
                runTask(stores.invoices->writeXml(document.ksefNumber, xmlOf(document).bytes()));
        }
    }

    // The result depends on nothing but the number and the date, so a test can build the same
    // bytes again and compare them with what the archive holds.
    static test::FaXmlFixture xmlOf(const Received& document)
    {
        test::FaXmlFixture fixture;
        fixture.number = document.invoiceNumber;
        fixture.issueDate = document.issueDate;
        return fixture;
    }

    // Returns the text of the exception that stopped the package, or "<no error>" when it was
    // built. The services are made anew for each run, after the test has saved its invoices.
    QString run()
    {
        m_context.services = applicationPackageServices(*m_store, settingsWithNip);
        return test::thrownMessage([this] { runTask(buildAccountantPackage(m_context)); });
    }

    // Gives bare file names from the top of the documents folder; a caller that opens an archive
    // has to join the folder's path to it.
    QStringList archivesWritten() const
    {
        return QDir(m_documents.documents()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    }

    test::ScopedDocumentsFolder m_documents;
    std::optional<test::AppDataOverride> m_appData;
    // The context keeps a pointer to this host, so the host is declared first and is destroyed
    // after it.
    test::FakePackageHost m_host;
    AccountantPackageContext m_context;
};

// Of the three received invoices, two lie in March, one of them on its last day, and the middle
// one falls two days after the period.
const Received marchFirst{QStringLiteral("5261041727-20260305-0A1B2C3D4E01-9A"), QStringLiteral("FZ/11/2026"),
                          QStringLiteral("2026-03-05")};
const Received april{QStringLiteral("5261041727-20260402-0A1B2C3D4E02-9A"), QStringLiteral("FZ/12/2026"),
                     QStringLiteral("2026-04-02")};
const Received marchLast{QStringLiteral("5261041727-20260331-0A1B2C3D4E03-9A"), QStringLiteral("FZ/13/2026"),
                         QStringLiteral("2026-03-31")};

TEST_F(TestApplicationPackageServices, SalesAndTheSavedPurchasesOfThePeriodArePackedByTheSystemsOwnBuilders)
{
    const Invoice first =
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02"));
    const Invoice second =
        issuedInvoice(QStringLiteral("d-2"), QStringLiteral("FV/0002/03/2026"), QStringLiteral("2026-03-20"));
    const Invoice proforma = issuedInvoice(QStringLiteral("d-3"), QStringLiteral("PF/0001/03/2026"),
                                           QStringLiteral("2026-03-10"), QStringLiteral("proforma"));
    const Invoice later =
        issuedInvoice(QStringLiteral("d-4"), QStringLiteral("FV/0001/04/2026"), QStringLiteral("2026-04-01"));
    // The order is mixed: the proforma and the April invoice stand between the two sales invoices.
    // The package must drop both and keep first before second.
    m_context.documents = {first, proforma, later, second};
    saveReceived({marchFirst, april, marchLast});
    m_host.choose = [](AccountantPackageWork& work) { work.includePurchases = true; };

    ASSERT_EQ(run(), QStringLiteral("<no error>"));
    EXPECT_TRUE(m_host.purchasesOpened);
    EXPECT_EQ(m_host.shownNote, std::nullopt);
    // Stops the test unless exactly one archive exists, because the next line takes the first name
    // of the list.
    ASSERT_EQ(archivesWritten().size(), 1);
    const QString path = QDir(m_documents.documents()).filePath(archivesWritten().first());
    EXPECT_EQ(m_host.snacks, QStringList{QStringLiteral("Zapisano paczkę: ") + path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ArchiveEntries entries = readZipFiles(file.readAll());

    const QString xml1 = QStringLiteral("Zakupy/XML/") + marchFirst.ksefNumber + QStringLiteral(".xml");
    const QString xml2 = QStringLiteral("Zakupy/XML/") + marchLast.ksefNumber + QStringLiteral(".xml");
    // The lists are compared in order as well as in content: sales, their manifest and note, then
    // purchases with each XML followed by its PDF. Sales PDFs are numbered from 1 over the
    // documents kept, so two of the four give dokument_1 and dokument_2.
    EXPECT_EQ(entries.names(),
              (QStringList{QStringLiteral("Sprzedaz/zestawienie.csv"), QStringLiteral("Sprzedaz/dokument_1.pdf"),
                           QStringLiteral("Sprzedaz/dokument_2.pdf"), QStringLiteral("manifest.json"),
                           QStringLiteral("CZYTAJ.txt"), QStringLiteral("Zakupy/zestawienie-PROD.csv"),
                           QStringLiteral("Zakupy/platnosci-wlasne-PROD.csv"), xml1,
                           QStringLiteral("Zakupy/PDF/") + marchFirst.ksefNumber + QStringLiteral(".pdf"), xml2,
                           QStringLiteral("Zakupy/PDF/") + marchLast.ksefNumber + QStringLiteral(".pdf"),
                           QStringLiteral("Zakupy/manifest.json"), QStringLiteral("Zakupy/CZYTAJ.txt")}));

    // The sales summary is the register's own CSV of the period's documents, in register order.
    const QByteArray summary = entries.bytesOf(QStringLiteral("Sprzedaz/zestawienie.csv"));
    // The expected text is built from the two kept invoices and compared byte for byte, so a
    // changed order, an extra row or another encoding would show.
    EXPECT_EQ(summary, buildSalesRegisterCsv({first, second}).toUtf8());
    EXPECT_TRUE(QString::fromUtf8(summary).contains(QStringLiteral("Brutto w walucie dokumentu")));
    EXPECT_FALSE(summary.contains("PF/0001/03/2026"));
    // The second PDF is the second invoice of the period, FV/0002/03/2026, although that invoice
    // came last of the four in the context.
    const test::ReadPdf secondPdf(entries.bytesOf(QStringLiteral("Sprzedaz/dokument_2.pdf")));
    ASSERT_TRUE(secondPdf.isReady());
    EXPECT_TRUE(secondPdf.pageText(0).contains(QStringLiteral("FV/0002/03/2026")));

    // The received invoices come as saved, with the own payments register of the period's documents alone.
    EXPECT_EQ(entries.bytesOf(xml1), xmlOf(marchFirst).bytes());
    EXPECT_EQ(entries.bytesOf(xml2), xmlOf(marchLast).bytes());
    const QString ownPayments = QString::fromUtf8(entries.bytesOf(QStringLiteral("Zakupy/platnosci-wlasne-PROD.csv")));
    EXPECT_TRUE(ownPayments.contains(QStringLiteral("Numer KSeF"))) << ownPayments.toStdString();
    EXPECT_TRUE(ownPayments.contains(marchFirst.ksefNumber));
    EXPECT_TRUE(ownPayments.contains(marchLast.ksefNumber));
    // The April invoice is saved in the same folder, so its absence shows that the payments list
    // is cut to the period too.
    EXPECT_FALSE(ownPayments.contains(april.ksefNumber));
    const Json received = json::parse(entries.bytesOf(QStringLiteral("Zakupy/manifest.json")));
    EXPECT_EQ(received.at("ksefNumbers"),
              (Json::array({json::utf8(marchFirst.ksefNumber), json::utf8(marchLast.ksefNumber)})));
    EXPECT_EQ(received.at("buyerNip"), "7792389217");

    // Without a signed-in session nothing is asked of KSeF, and the manifest says so.
    const Json manifest = json::parse(entries.bytesOf(QStringLiteral("manifest.json")));
    // The size is checked before index 1 is read; that entry is the same invoice as
    // dokument_2.pdf.
    ASSERT_EQ(manifest.at("documents").size(), 2u);
    EXPECT_EQ(manifest.at("documents").at(1).at("number"), "FV/0002/03/2026");
    EXPECT_EQ(manifest.at("documents").at(1).at("upo"), "brak pobranego UPO produkcyjnego KSeF");

    // "unzip -t" unpacks the entries in memory and checks their checksums, a test that does not
    // depend on the reader used above.
    const test::ToolRun tested = test::runZipTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
}

TEST_F(TestApplicationPackageServices, AReceivedInvoiceOfThePeriodWithoutItsSavedXmlStopsThePackage)
{
    m_context.documents = {
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02"))};
    // A copy is changed, so the shared marchLast keeps its saved XML for the other test.
    Received unsaved = marchLast;
    unsaved.xmlSaved = false;
    saveReceived({marchFirst, unsaved});
    m_host.choose = [](AccountantPackageWork& work) { work.includePurchases = true; };

    // The message names the invoice by its own number, FZ/13/2026, and not by its KSeF number.
    EXPECT_EQ(run(), QStringLiteral("Brak zapisanego XML FZ/13/2026. Połącz się z KSeF PROD."));
    // One missing file stops the whole package: marchFirst has its XML, yet no archive is left
    // behind and no success message is shown.
    EXPECT_TRUE(archivesWritten().isEmpty());
    EXPECT_TRUE(m_host.snacks.isEmpty());
}

} // namespace
} // namespace tinctoria
