// The accountant's period package: which documents a period takes, what each brings (PDF, receipt, filed XML) and
// what the manifest says of it, the stops and their texts, the received invoices under "Zakupy/", and the written
// archive as common ZIP tools read it. The PDFs, the sales CSV and the received-invoice package come from simple
// stand-ins here: the run's own work is what is tested.

#include "support/AccountantFixtures.h"
#include "support/FakePackageHost.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"
#include "support/ZipTools.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "documents/StoredZip.h"
#include "documents/ZipFiles.h"
#include "register/accountant/AccountantPackage.h"
#include "register/accountant/KsefProductionFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace tinctoria {
namespace {

using test::FakePackageHost;
using test::issuedInvoice;

// A small well-formed receipt with a prefixed root. Two tests look for its closing tag,
// "</upo:Potwierdzenie>", to insert filler before it, so a changed prefix or root name here has to
// be changed there too.
const QByteArray receiptXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<upo:Potwierdzenie xmlns:upo="http://upo.schematy.mf.gov.pl/KSeF/v4-2"><upo:NumerKSeFDokumentu>1</upo:NumerKSeFDokumentu></upo:Potwierdzenie>)";
// A valid invoice document, which also serves as the wrong kind of file where a receipt is
// expected, just as receiptXml does where an invoice is expected.
const QByteArray filedXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Faktura xmlns="http://crd.gov.pl/wzor/2025/06/25/13775/"><Fa><P_2>FV/1</P_2></Fa></Faktura>)";

// Runs the whole package build against a context made of callbacks. They read the fixture's fields
// at the moment of the call, so a test can change the role, the company or the answers before or
// during a run. The archive lands in a temporary folder and is read back from there.
class TestAccountantPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder to write to.
        ASSERT_TRUE(m_folder.isValid());
        // The archive's name contains the current time in microseconds, so it can be predicted
        // only with a fixed clock.
        Clock::setFixed(Instant::fromLocalFields(2026, 4, 10, 9, 30));
        m_context.registerShown = [this] { return m_shown; };
        m_context.memberRole = [this] { return m_role; };
        m_context.currentCompanyId = [this] { return m_company; };
        // The company whose invoices are loaded stays the same, while the current company comes
        // from m_company. Setting that to another id makes the two differ, which the run must
        // treat as lost access.
        m_context.invoiceStoreCompanyId = QStringLiteral("firma-1");
        // Both ends count: a document issued on 2026-03-31 is taken and one issued on 2026-04-01
        // is not.
        m_context.periodFilter = DateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)};
        m_context.host = &m_host;
        AccountantPackageServices& services = m_context.services;
        // The number inside the bytes shows which document a PDF was made from. The document is
        // taken by value, so the coroutine holds its own copy.
        services.invoicePdf = [](Invoice document) -> QCoro::Task<QByteArray> {
            co_return "%PDF-1.7 " + document.number.toUtf8();
        };
        // One quoted number per document after a byte order mark and a heading, so comparing the
        // file checks which documents were passed and in what order.
        services.salesRegisterCsv = [](const QList<Invoice>& documents) {
            QString csv = QStringLiteral("\uFEFF\"Numer\"\r\n");
            for (const Invoice& document : documents)
                csv += QLatin1Char('"') + document.number + QStringLiteral("\"\r\n");
            return csv;
        };
        services.hasSession = [this] { return m_signedIn; };
        // The path is noted before the failure switch is looked at, so m_asked lists failed calls
        // too. A path with no answer prepared gets a 404, which lets tests list only the files
        // that exist.
        services.ksefGet = [this](QString path) -> QCoro::Task<KsefFileAnswer> {
            m_asked.append(path);
            if (m_ksefFails)
                throw NetworkError(NetworkErrorKind::Socket, QStringLiteral("connection refused"));
            const KsefFileAnswer answer = m_answers.value(path, KsefFileAnswer{404, "{}"});
            co_return answer;
        };
        // The returned path is what the run puts into its closing message, so it has to be the
        // full one and not just the name.
        services.saveFile = [this](const QString& name, const QByteArray& bytes) {
            const QString path = m_folder.filePath(name);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            return path;
        };
    }
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // Puts the path together without ksefFilePath, so the expected paths do not come from the code
    // being tested. Ids are not escaped here, which suits the plain ones used with it, such as
    // "d-1".
    static QString ksefPath(const QString& id, const char* what)
    {
        return QStringLiteral("/companies/firma-1/invoices/") + id + QLatin1Char('/') + QLatin1String(what);
    }

    // The archive the run wrote, read back; fails the test when there is none.
    ArchiveEntries written()
    {
        const QStringList files = QDir(m_folder.path()).entryList({QStringLiteral("*.zip")}, QDir::Files);
        if (files.size() != 1) {
            ADD_FAILURE() << "archives written: " << files.size();
            return {};
        }
        // Remembered for the checks on the file name and with the ZIP tools, so written() has to
        // be called before m_archivePath is used.
        m_archivePath = m_folder.filePath(files.first());
        QFile file(m_archivePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return readZipFiles(file.readAll());
    }

    bool nothingWritten() const
    {
        return QDir(m_folder.path()).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty();
    }

    // Gives the text of the error that stopped the run, or "<no error>" when it finished, so both
    // endings are checked by comparing strings. A cancelled preview counts as finished.
    QString runAndCatch()
    {
        return test::thrownMessage([this] { test::runTask(buildAccountantPackage(m_context)); });
    }

    // An archive without a manifest gives a null value here and not a parse error.
    static Json manifestOf(const ArchiveEntries& entries)
    {
        const QByteArray manifest = entries.bytesOf(QStringLiteral("manifest.json"));
        return manifest.isEmpty() ? Json() : json::parse(manifest);
    }

    // Purchases saved on the device: their metadata rows, and a received-invoice package holding one XML per row
    // and a read-me of its own.
    void givePurchases(const QList<Json>& rows)
    {
        QList<PurchaseInvoiceMeta> metadata;
        for (const Json& row : rows)
            metadata.append(PurchaseInvoiceMeta::fromJson(row));
        // The rows are captured by value because the callback runs during the build, long after
        // this function and its argument are gone.
        m_context.services.openPurchases = [metadata]() -> QCoro::Task<PackagePurchases> {
            PackagePurchases purchases;
            purchases.rows = metadata;
            purchases.buildPackage = [](std::function<bool()> keepGoing,
                                        QList<PurchaseInvoiceMeta> chosen) -> QCoro::Task<QByteArray> {
                ArchiveEntries entries;
                // Mirrors the contract of the callback: the builder asks whether to go on before
                // it does any work, and throws when told to stop.
                if (!keepGoing())
                    throw StateError(QStringLiteral("Anulowano eksport lub utracono dostęp do lakierni."));
                // Only the rows handed over become files, so the entries under "Zakupy/" show
                // which purchases the run picked for the period.
                for (const PurchaseInvoiceMeta& row : chosen)
                    entries.insert(row.ksefNumber() + QStringLiteral(".xml"), "<Faktura/>");
                // Has the same name as the package's own read-me. Both survive because the run
                // puts this one under "Zakupy/".
                entries.insert(QStringLiteral("CZYTAJ.txt"), "zakupy");
                co_return writeStoredZip(entries);
            };
            co_return purchases;
        };
    }

    // The folder and any archive in it are deleted together with the fixture.
    QTemporaryDir m_folder;
    FakePackageHost m_host;
    AccountantPackageContext m_context;
    bool m_shown = true;
    QString m_role = QStringLiteral("owner");
    // Optional because there may be no current company at all.
    std::optional<QString> m_company = QStringLiteral("firma-1");
    bool m_signedIn = true;
    bool m_ksefFails = false;
    // Keyed by the full path as ksefPath builds it. Anything not listed answers 404.
    QMap<QString, KsefFileAnswer> m_answers;
    QStringList m_asked;
    QString m_archivePath;
};

TEST_F(TestAccountantPackage, IssuedSalesDocumentsOfThePeriodComeWithTheirReceiptsAndFiledXml)
{
    Invoice sold =
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02"));
    // Chosen by its issue date alone: sold in February.
    sold.saleDate = QStringLiteral("2026-02-27");
    // Issued on the last day of the period and of the "correction" kind, so it shows that
    // corrections count as sales documents.
    Invoice second = issuedInvoice(QStringLiteral("d-2"), QStringLiteral("KOR/0001/03/2026"),
                                   QStringLiteral("2026-03-31"), QStringLiteral("correction"));
    // Has a number and a March date, so its kind alone keeps it out.
    Invoice proforma = issuedInvoice(QStringLiteral("d-3"), QStringLiteral("PF/0001/03/2026"),
                                     QStringLiteral("2026-03-10"), QStringLiteral("proforma"));
    Invoice draft = issuedInvoice(QStringLiteral("d-4"), QString(), QStringLiteral("2026-03-11"));
    draft.state = QStringLiteral("draft");
    Invoice april =
        issuedInvoice(QStringLiteral("d-5"), QStringLiteral("FV/0001/04/2026"), QStringLiteral("2026-04-01"));
    // The reverse of the first document: sold within the period but issued a day after it, and
    // therefore left out.
    april.saleDate = QStringLiteral("2026-03-31");
    // Only the second and the fifth qualify, and they become dokument_1 and dokument_2, so the
    // numbering counts the documents taken and not their places in this list.
    m_context.documents = {april, sold, proforma, draft, second};
    m_answers.insert(ksefPath(QStringLiteral("d-1"), "upo"), {200, receiptXml});
    m_answers.insert(ksefPath(QStringLiteral("d-1"), "xml"), {200, filedXml});
    // The second document has no receipt prepared, so that answers 404, while its XML answers 500.
    // Neither stops the run. The receipt's status quotes the HTTP code, and the XML's is a fixed
    // text.
    m_answers.insert(ksefPath(QStringLiteral("d-2"), "xml"), {500, R"({"detail":"brak"})"});

    ASSERT_EQ(runAndCatch(), QStringLiteral("<no error>"));
    const ArchiveEntries entries = written();
    // The order is part of the check: the summary, then each document's PDF followed by its
    // receipt and XML where there are any, and the manifest and read-me after all documents.
    EXPECT_EQ(
        entries.names(),
        (QStringList{QStringLiteral("Sprzedaz/zestawienie.csv"), QStringLiteral("Sprzedaz/dokument_1.pdf"),
                     QStringLiteral("Sprzedaz/dokument_1-UPO-PROD.xml"),
                     QStringLiteral("Sprzedaz/dokument_1-FA3-PROD.xml"), QStringLiteral("Sprzedaz/dokument_2.pdf"),
                     QStringLiteral("manifest.json"), QStringLiteral("CZYTAJ.txt")}));
    const auto bytesOf = [&](const QString& name) { return entries.bytesOf(name); };
    EXPECT_EQ(bytesOf(QStringLiteral("Sprzedaz/zestawienie.csv")),
              QStringLiteral("\uFEFF\"Numer\"\r\n\"FV/0001/03/2026\"\r\n\"KOR/0001/03/2026\"\r\n").toUtf8());
    EXPECT_EQ(bytesOf(QStringLiteral("Sprzedaz/dokument_2.pdf")), QByteArray("%PDF-1.7 KOR/0001/03/2026"));
    EXPECT_EQ(bytesOf(QStringLiteral("Sprzedaz/dokument_1-UPO-PROD.xml")), receiptXml) << "kept as received";
    EXPECT_EQ(bytesOf(QStringLiteral("Sprzedaz/dokument_1-FA3-PROD.xml")), filedXml);
    EXPECT_TRUE(bytesOf(QStringLiteral("CZYTAJ.txt")).startsWith("Paczka z wybranego okresu."));
    EXPECT_FALSE(bytesOf(QStringLiteral("CZYTAJ.txt")).endsWith('\n'));

    const QByteArray manifest = bytesOf(QStringLiteral("manifest.json"));
    // Looked at as raw text because this pins the order of the keys and the lack of spaces, which
    // the parsed comparison below is not meant to show.
    EXPECT_TRUE(manifest.startsWith(R"({"environment":"PROD","documents":[)")) << manifest.toStdString();
    EXPECT_EQ(json::parse(manifest).at("documents"),
              (Json::array({Json{{"file", "Sprzedaz/dokument_1.pdf"},
                                 {"number", "FV/0001/03/2026"},
                                 {"upo", "dołączono UPO produkcyjnego KSeF"},
                                 {"xml", "dołączono archiwalny XML produkcyjnego KSeF"}},
                            Json{{"file", "Sprzedaz/dokument_2.pdf"},
                                 {"number", "KOR/0001/03/2026"},
                                 {"upo", "UPO niedostępne (HTTP 404)"},
                                 {"xml", "brak zarchiwizowanego XML produkcyjnego KSeF"}}})));
    // Calls are made document by document, the receipt before the XML, and a missing receipt does
    // not keep the XML from being asked for.
    EXPECT_EQ(m_asked, (QStringList{ksefPath(QStringLiteral("d-1"), "upo"), ksefPath(QStringLiteral("d-1"), "xml"),
                                    ksefPath(QStringLiteral("d-2"), "upo"), ksefPath(QStringLiteral("d-2"), "xml")}));

    const QString name = QFileInfo(m_archivePath).fileName();
    // Equals the time the run saw, since the clock has stood still since SetUp.
    const qint64 micros = Clock::nowUtc().microsSinceEpoch();
    EXPECT_EQ(name, QStringLiteral("ksiegowosc_2026-03-01_2026-03-31_%1.zip").arg(micros));
    EXPECT_EQ(m_host.snacks, QStringList{QStringLiteral("Zapisano paczkę: ") + m_archivePath});

    // Common ZIP tools open it.
    const test::ToolRun tested = test::runZipTool(QStringLiteral("unzip"), {QStringLiteral("-t"), m_archivePath});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
    const test::ToolRun listed =
        test::runZipTool(QStringLiteral("zipinfo"), {QStringLiteral("-T"), QStringLiteral("-s"), m_archivePath});
    ASSERT_EQ(listed.exitCode, 0) << listed.output.toStdString();
    // Every entry has to be stored without compression and dated 1980-01-01 00:00:00, the earliest
    // time a ZIP entry's date field can hold. With -T zipinfo prints dates as digits, which makes
    // them easy to match, and the count of matches must equal the count of entries.
    EXPECT_EQ(listed.output.count(QRegularExpression(QStringLiteral(" stor 19800101\\.000000 "))), entries.size())
        << listed.output.toStdString();
}

TEST_F(TestAccountantPackage, WithoutASessionThePdfsAndSummaryStillGoWithTheStatusesSayingSo)
{
    m_signedIn = false;
    m_context.documents = {
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02")),
        issuedInvoice(QStringLiteral("d-2"), QStringLiteral("FV/0002/03/2026"), QStringLiteral("2026-03-03"))};
    ASSERT_EQ(runAndCatch(), QStringLiteral("<no error>"));
    const ArchiveEntries entries = written();
    // The summary, two PDFs, the manifest and the read-me.
    EXPECT_EQ(entries.size(), 5);
    EXPECT_TRUE(m_asked.isEmpty());
    for (const Json& document : manifestOf(entries).at("documents")) {
        // Differs from the text for a 404: without a session nothing was asked, so there is no
        // HTTP code to quote.
        EXPECT_EQ(document.at("upo"), "brak pobranego UPO produkcyjnego KSeF");
        EXPECT_EQ(document.at("xml"), "brak zarchiwizowanego XML produkcyjnego KSeF");
    }
}

TEST_F(TestAccountantPackage, AtMostTwoHundredSalesDocuments)
{
    // Signed out, so the run of 200 makes no calls for receipts or XML and every document adds
    // exactly one entry.
    m_signedIn = false;
    for (int i = 1; i <= 201; ++i)
        m_context.documents.append(issuedInvoice(QStringLiteral("d-%1").arg(i),
                                                 QStringLiteral("FV/%1/03/2026").arg(i, 4, 10, QLatin1Char('0')),
                                                 QStringLiteral("2026-03-15")));
    EXPECT_EQ(runAndCatch(), QStringLiteral("Wybierz krótszy okres — maksymalnie 200 dokumentów."));
    EXPECT_TRUE(nothingWritten());

    // One fewer gives exactly 200, which is still allowed, so the limit is inclusive.
    m_context.documents.removeLast();
    ASSERT_EQ(runAndCatch(), QStringLiteral("<no error>"));
    const ArchiveEntries entries = written();
    // A PDF for each document, plus the summary, the manifest and the read-me.
    EXPECT_EQ(entries.size(), 200 + 3);
    EXPECT_TRUE(entries.contains(QStringLiteral("Sprzedaz/dokument_200.pdf")));
}

TEST_F(TestAccountantPackage, FilesOfTheWrongKindStopTheRun)
{
    m_context.documents = {
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02"))};
    struct Case {
        const char* name;
        const char* what;
        QByteArray body;
        QString stop;
    };
    const QString badReceipt = QStringLiteral("Usługa nie zwróciła prawidłowego UPO.");
    const QString badXml = QStringLiteral("Nieprawidłowy archiwalny XML.");
    const Case cases[] = {
        {"receiptRootedInAnInvoice", "upo", filedXml, badReceipt},
        {"xmlRootedInAReceipt", "xml", receiptXml, badXml},
    };
    for (const Case& c : cases) {
        // Answers of the previous case would otherwise stay: the wrong receipt of the first would
        // stop the second before its XML was reached.
        m_answers.clear();
        m_answers.insert(ksefPath(QStringLiteral("d-1"), "upo"), {200, receiptXml});
        // In the receipt case this replaces the good receipt set just above, as the key is the
        // same. In the XML case the good receipt stays and lets the run get as far as the XML.
        m_answers.insert(ksefPath(QStringLiteral("d-1"), c.what), {200, c.body});
        EXPECT_EQ(runAndCatch(), c.stop) << c.name;
        EXPECT_TRUE(nothingWritten()) << c.name;
    }
    // A lost connection is not turned into a status as a 404 is. The error leaves the run as it is
    // and no archive is written.
    m_ksefFails = true;
    EXPECT_THROW(test::runTask(buildAccountantPackage(m_context)), NetworkError);
    EXPECT_TRUE(nothingWritten());
}

TEST_F(TestAccountantPackage, PurchasesAloneGiveTheManifestReadMeAndTheirOwnFolder)
{
    // One purchase issued in March, one in April and one without an issue date. Only the first may
    // be packed, so an undated row is left out and not taken by default.
    givePurchases({Json{{"ksefNumber", "5260250995-20260305-ABCDEF012345-01"}, {"issueDate", "2026-03-05"}},
                   Json{{"ksefNumber", "5260250995-20260402-ABCDEF012345-02"}, {"issueDate", "2026-04-02"}},
                   Json{{"ksefNumber", "5260250995-00000000-ABCDEF012345-03"}}});
    m_context.documents = {
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02"))};
    // The host calls this at the preview, where the user would tick what to include. The sales
    // document above lies within the period, so only the choice made here keeps it out.
    m_host.choose = [](AccountantPackageWork& work) {
        work.includeSales = false;
        work.includePurchases = true;
    };
    ASSERT_EQ(runAndCatch(), QStringLiteral("<no error>"));
    EXPECT_TRUE(m_host.purchasesOpened);
    EXPECT_EQ(m_host.shownNote, std::nullopt);
    const ArchiveEntries entries = written();
    // With sales switched off there is no "Sprzedaz/" entry, not even an empty summary. The
    // purchase files come after the manifest and the read-me.
    EXPECT_EQ(entries.names(), (QStringList{QStringLiteral("manifest.json"), QStringLiteral("CZYTAJ.txt"),
                                            QStringLiteral("Zakupy/5260250995-20260305-ABCDEF012345-01.xml"),
                                            QStringLiteral("Zakupy/CZYTAJ.txt")}));
    // The list is present but empty: purchases get no entries of their own in the manifest.
    EXPECT_EQ(manifestOf(entries).at("documents"), Json::array());
    EXPECT_TRUE(m_asked.isEmpty());
}

TEST_F(TestAccountantPackage, NothingToPackStopsWithItsText)
{
    const QString nothing = QStringLiteral("Brak wystawionych faktur w wybranym okresie.");
    // Issued the day after the period ends, so no sales document is left.
    m_context.documents = {
        issuedInvoice(QStringLiteral("d-5"), QStringLiteral("FV/0001/04/2026"), QStringLiteral("2026-04-01"))};
    EXPECT_EQ(runAndCatch(), nothing);

    // Purchases asked for, but none issued in the period.
    givePurchases({Json{{"ksefNumber", "5260250995-20260402-ABCDEF012345-02"}, {"issueDate", "2026-04-02"}}});
    m_host.choose = [](AccountantPackageWork& work) { work.includePurchases = true; };
    EXPECT_EQ(runAndCatch(), nothing);
    EXPECT_TRUE(nothingWritten());
}

TEST_F(TestAccountantPackage, PurchaseStoresThatDoNotOpenLeaveANote)
{
    m_context.services.openPurchases = []() -> QCoro::Task<PackagePurchases> {
        throw StateError(QStringLiteral("Brak NIP"));
        // Never reached, but the co_return makes the lambda a coroutine, so the error comes out
        // when the run awaits the task and not from the plain call.
        co_return PackagePurchases{};
    };
    // The preview is declined, yet the host has already been shown the note, so one run checks
    // both the note and the quiet ending.
    m_host.confirm = false;
    EXPECT_EQ(runAndCatch(), QStringLiteral("<no error>"));
    EXPECT_FALSE(m_host.purchasesOpened);
    // The note is a fixed text: the message of the error thrown above does not appear in it.
    EXPECT_EQ(m_host.shownNote,
              QStringLiteral("Zakupy niedostępne: sprawdź NIP i pobrane dokumenty w zakładce Zakupy."));
    EXPECT_TRUE(nothingWritten()) << "a cancelled preview ends the run silently";
    EXPECT_TRUE(m_host.snacks.isEmpty());
}

TEST_F(TestAccountantPackage, LosingTheOwnersAccessStopsTheRun)
{
    m_context.documents = {
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02"))};
    struct Case {
        const char* name;
        std::function<void()> during;
    };
    // Each case breaks one of the conditions for access: the company, the role or the open
    // register.
    const Case cases[] = {
        {"anotherCompany", [this] { m_company = QStringLiteral("firma-2"); }},
        {"noLongerOwner", [this] { m_role = QStringLiteral("manager"); }},
        {"registerClosed", [this] { m_shown = false; }},
    };
    for (const Case& c : cases) {
        // Set back for each case, since the previous one left its condition broken and would hide
        // whether the next one stops the run by itself.
        m_company = QStringLiteral("firma-1");
        m_role = QStringLiteral("owner");
        m_shown = true;
        // The change happens at the preview, after the first check has passed, so the run has to
        // check again before it writes anything. The hook refers to the loop's own case and is
        // cleared after the loop.
        m_host.choose = [&c](AccountantPackageWork&) { c.during(); };
        EXPECT_EQ(runAndCatch(), QStringLiteral("Utracono dostęp do lakierni.")) << c.name;
        EXPECT_TRUE(nothingWritten()) << c.name;
    }
    m_host.choose = nullptr;
    m_role = QStringLiteral("worker");
    // The access is missing from the start this time, and an unchanged count shows that the first
    // check comes before the preview.
    const int previews = m_host.previews;
    EXPECT_EQ(runAndCatch(), QStringLiteral("Utracono dostęp do lakierni."));
    EXPECT_EQ(m_host.previews, previews) << "no preview without the access";
}

TEST_F(TestAccountantPackage, SalesBeyondFortyMegabytesStop)
{
    m_signedIn = false;
    m_context.documents = {
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02")),
        issuedInvoice(QStringLiteral("d-2"), QStringLiteral("FV/0002/03/2026"), QStringLiteral("2026-03-03"))};
    // Two PDFs of 20,000,001 bytes make 40,000,002, just past forty million, while either alone
    // would fit. The sum is below 40 × 1024 × 1024 = 41,943,040, so the limit is counted in
    // decimal megabytes.
    m_context.services.invoicePdf = [](Invoice) -> QCoro::Task<QByteArray> { co_return QByteArray(20'000'001, 'x'); };
    EXPECT_EQ(runAndCatch(), QStringLiteral("Paczka przekracza 40 MB. Wybierz krótszy okres."));
    EXPECT_TRUE(nothingWritten());
}

// One answer and what it must turn into: the body as an entry, a status without an entry, or a
// stop. When stop is set, taken and status are not looked at.
struct FileCase {
    const char* name;
    KsefFileKind kind;
    KsefFileAnswer answer;
    // The entry is the body itself when taken.
    bool taken;
    QString status;
    // The stop, when the run stops.
    QString stop;
};
void PrintTo(const FileCase& row, std::ostream* os) { *os << row.name; }

// Needs no fixture of its own: readKsefFile works from the kind and the answer alone, so no run,
// folder or server is involved.
class TestAccountantPackageFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(TestAccountantPackageFiles, AnswerBecomesAnEntryAStatusOrAStop)
{
    const FileCase& row = GetParam();
    // A stop is an exception, so there is no outcome to compare and the row ends here.
    if (!row.stop.isEmpty()) {
        EXPECT_EQ(test::thrownMessage([&] { readKsefFile(row.kind, row.answer); }), row.stop);
        return;
    }
    const KsefFileOutcome outcome = readKsefFile(row.kind, row.answer);
    // A file that is taken has to equal the received body byte for byte, with nothing reformatted.
    EXPECT_EQ(outcome.entry, row.taken ? std::optional<QByteArray>(row.answer.body) : std::nullopt);
    EXPECT_EQ(outcome.status, row.status);
}

// Brings the XML to exactly the given size by putting spaces before the closing tag, where they
// leave it well-formed. It expects a text with that closing tag and a size no smaller than the
// text's own.
QByteArray padded(const QByteArray& xml, qsizetype size)
{
    QByteArray out = xml;
    out.insert(xml.indexOf("</upo:Potwierdzenie>"), QByteArray(size - xml.size(), ' '));
    return out;
}

const QString receiptTaken = QStringLiteral("dołączono UPO produkcyjnego KSeF");
// Used for any XML that is not to be had, whatever the HTTP code, unlike the receipt's status.
const QString noXml = QStringLiteral("brak zarchiwizowanego XML produkcyjnego KSeF");
const QString badReceipt = QStringLiteral("Usługa nie zwróciła prawidłowego UPO.");
const QString badXml = QStringLiteral("Nieprawidłowy archiwalny XML.");

// Only status 200 counts, so a 201 with a good receipt is still unavailable. The size limit is
// exclusive: 1,999,999 bytes are taken, while 2,000,000 give a status and not a stop. Within the
// limit, a body that is not UTF-8, has no element, has the wrong root or declares a doctype or
// entity in either letter case stops the run. The root is compared without its prefix.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAccountantPackageFiles,
    ::testing::Values(
        FileCase{"receiptWithAPrefix", KsefFileKind::Receipt, {200, receiptXml}, true, receiptTaken, {}},
        FileCase{"receiptWithoutAPrefix", KsefFileKind::Receipt, {200, "<Potwierdzenie/>"}, true, receiptTaken, {}},
        FileCase{"filedXml",
                 KsefFileKind::FiledXml,
                 {200, filedXml},
                 true,
                 QStringLiteral("dołączono archiwalny XML produkcyjnego KSeF"),
                 {}},
        FileCase{"receiptMissing",
                 KsefFileKind::Receipt,
                 {404, "{}"},
                 false,
                 QStringLiteral("UPO niedostępne (HTTP 404)"),
                 {}},
        FileCase{"receiptCreatedIsNoSuccess",
                 KsefFileKind::Receipt,
                 {201, receiptXml},
                 false,
                 QStringLiteral("UPO niedostępne (HTTP 201)"),
                 {}},
        FileCase{"xmlMissing", KsefFileKind::FiledXml, {404, "{}"}, false, noXml, {}},
        FileCase{"receiptJustUnderTheLimit",
                 KsefFileKind::Receipt,
                 {200, padded(receiptXml, 1'999'999)},
                 true,
                 receiptTaken,
                 {}},
        FileCase{"receiptAtTheLimit",
                 KsefFileKind::Receipt,
                 {200, padded(receiptXml, 2'000'000)},
                 false,
                 QStringLiteral("UPO niedostępne (HTTP 200)"),
                 {}},
        FileCase{"receiptRootedInAnInvoice", KsefFileKind::Receipt, {200, filedXml}, false, {}, badReceipt},
        FileCase{"xmlRootedInAReceipt", KsefFileKind::FiledXml, {200, receiptXml}, false, {}, badXml},
        FileCase{"receiptWithADoctype",
                 KsefFileKind::Receipt,
                 {200, "<?xml version=\"1.0\"?><!DOCTYPE upo [<!ENTITY x \"y\">]><Potwierdzenie>&x;</Potwierdzenie>"},
                 false,
                 {},
                 badReceipt},
        FileCase{"receiptWithALowerCaseEntity",
                 KsefFileKind::Receipt,
                 {200, "<Potwierdzenie><!entity x 'y'></Potwierdzenie>"},
                 false,
                 {},
                 badReceipt},
        FileCase{"xmlWithADoctype", KsefFileKind::FiledXml, {200, "<!doctype Faktura><Faktura/>"}, false, {}, badXml},
        FileCase{"notUtf8",
                 KsefFileKind::Receipt,
                 {200, "<Potwierdzenie>\xff\xfe</Potwierdzenie>"},
                 false,
                 {},
                 QStringLiteral("XML nie jest zapisany w UTF-8.")},
        FileCase{"noElement",
                 KsefFileKind::Receipt,
                 {200, "<?xml version=\"1.0\"?>"},
                 false,
                 {},
                 QStringLiteral("Empty XML document")}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(TestAccountantPackageRules, FilesAreAskedWithTheBearerAloneAndReadUpToTheLimit)
{
    test::ScriptedHttpServer server;
    BackendClient backend(BackendSettings{server.baseUrl(), QStringLiteral("klucz-publiczny")});
    server.enqueue({404, R"({"detail":"Brak UPO"})"});
    // Holds only the part from "/companies" on. The request checked below shows that
    // getKsefProductionFile puts the function's own path before it.
    const QString path = ksefFilePath(QStringLiteral("firma-1"), QStringLiteral("d-1"), KsefFileKind::Receipt);
    const KsefFileAnswer missing = test::runTask(getKsefProductionFile(backend, QStringLiteral("token-sesji"), path));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(readKsefFile(KsefFileKind::Receipt, missing).status, QStringLiteral("UPO niedostępne (HTTP 404)"));
    ASSERT_EQ(server.received().size(), 1);
    const test::ReceivedRequest& asked = server.received().first();
    EXPECT_EQ(asked.method, QByteArray("GET"));
    EXPECT_EQ(asked.target, QByteArray("/functions/v1/ksef-production/companies/firma-1/invoices/d-1/upo"));
    EXPECT_EQ(asked.headers.value("authorization"), QByteArray("Bearer token-sesji"));
    // The backend was set up with a key, so its absence shows that these calls do not take the
    // backend's usual headers.
    EXPECT_FALSE(asked.headers.contains("apikey"));
    EXPECT_FALSE(asked.headers.contains("x-request-id"));
    EXPECT_TRUE(asked.body.isEmpty());

    // A receipt too long to be one is not read to its end, and not used.
    QByteArray huge = receiptXml;
    // The filler goes inside the root, so the receipt would be valid at full length and only its
    // size can rule it out.
    huge.insert(huge.indexOf("</upo:Potwierdzenie>"), QByteArray(2'500'000, ' '));
    server.enqueue({200, huge, "application/xml"});
    const KsefFileAnswer tooLong = test::runTask(getKsefProductionFile(backend, QStringLiteral("token-sesji"), path));
    // Reading ends at the limit, which leaves a body without its closing tag. Since a body of
    // exactly this size already counts as too long, readKsefFile gives a status. If the limit
    // there were inclusive, the cut text would be parsed and would stop the whole run.
    EXPECT_EQ(tooLong.body.size(), maxKsefFileBytes);
    EXPECT_EQ(readKsefFile(KsefFileKind::Receipt, tooLong),
              (KsefFileOutcome{std::nullopt, QStringLiteral("UPO niedostępne (HTTP 200)")}));
}

TEST(TestAccountantPackageRules, MalformedXmlStopsTheRunAsAFormatError)
{
    // The root is the right one and there is no doctype, so what fails is the unclosed inner
    // element. The error type is checked here and not a text.
    EXPECT_THROW(readKsefFile(KsefFileKind::Receipt, {200, "<Potwierdzenie><a></Potwierdzenie>"}), FormatError);
    // Each id is percent-encoded as a single path segment. The slashes in "a/../b" become %2F, so
    // an id cannot add segments or lead to another path.
    EXPECT_EQ(ksefFilePath(QStringLiteral("firma 1"), QStringLiteral("a/../b"), KsefFileKind::FiledXml),
              QStringLiteral("/companies/firma%201/invoices/a%2F..%2Fb/xml"));
}

} // namespace
} // namespace tinctoria
