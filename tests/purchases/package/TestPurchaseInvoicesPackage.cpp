// The package of received invoices read back: its entries in order, byte for byte, with the digests of its
// manifest; the documents it takes once, fetches or refuses; the size cap and the cancel checks.

#include "PackageReading.h"
#include "purchases/PurchasesFixture.h"
#include "support/CsvReading.h"
#include "support/PdfReading.h"
#include "support/ScriptedHttpServer.h"
#include "support/ThrownMessage.h"

#include "backend/BackendClient.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseMetadataCsv.h"
#include "purchases/package/CappedZipWriter.h"
#include "purchases/package/PurchaseInvoicesPackage.h"

#include <QFile>

using namespace tinctoria;
using test::FaXmlFixture;
using test::PackageEntry;
using test::readPackage;
using test::runTask;
using test::sha256Hex;
using test::thrownMessage;

namespace test_purchase_invoices_package {

// Expected whenever the continue check answers false, at whatever step that happens.
const QString cancelled = QStringLiteral("Anulowano eksport lub utracono dostęp do lakierni.");

// Builds packages from the fixture's own stores, with a scripted local server standing for the
// backend. The server writes down each document number it is asked for, so a test can tell a
// download from a read of saved XML.
class TestPurchaseInvoicesPackage : public test::PurchasesFixture {
protected:
    void SetUp() override
    {
        PurchasesFixture::SetUp();
        // A request other than a download is recorded as an empty number, so it also shows up when
        // a test compares the whole list.
        m_server.responder = [this](const test::ReceivedRequest& request) {
            const QString number = json::qstr(json::parse(request.body).at("action")) == u"download"
                                       ? json::qstr(json::parse(request.body).at("ksefNumber"))
                                       : QString();
            m_downloaded.append(number);
            return test::ScriptedReply{200, m_downloadAnswer ? *m_downloadAnswer : fixtureOf(number).bytes(),
                                       "application/xml"};
        };
    }

    // The document the seller issued under that number: its invoice number holds the two digits numberOf varies.
    static FaXmlFixture fixtureOf(const QString& number)
    {
        // For numberOf(7) the two digits are 07, which gives the invoice number FV/07/2025.
        FaXmlFixture fixture;
        fixture.number = QStringLiteral("FV/") + number.mid(30, 2) + QStringLiteral("/2025");
        return fixture;
    }

    // Rows of the documents `from`..`to` with their XML saved when `saved`.
    QList<PurchaseInvoiceMeta> documents(int from, int to, bool saved = true)
    {
        QList<PurchaseInvoiceMeta> rows;
        for (int i = from; i <= to; ++i) {
            // The row's invoice number has no leading zero: FV/7/2025 here against FV/07/2025 in
            // the XML. The difference shows whether a text was taken from the row or from the
            // document.
            rows.append(row(numberOf(i), QStringLiteral("2025-03-10"), QStringLiteral("1230.00"), QStringLiteral("PLN"),
                            QStringLiteral("Łódź Farby Sp. z o.o."), QStringLiteral("FV/%1/2025").arg(i)));
        }
        put(rows);
        // Without this step the rows are known but no XML is saved for them, so packing has to
        // download or fail.
        if (saved) {
            for (const PurchaseInvoiceMeta& meta : rows)
                archive(meta.ksefNumber(), fixtureOf(meta.ksefNumber()));
        }
        return rows;
    }

    // Each call makes a new client over the same scripted server, with a token source that always
    // has a token.
    std::shared_ptr<const PurchaseQueryClient> downloader()
    {
        return std::make_shared<PurchaseQueryClient>(m_backend, purchasesFunctionPath(QStringLiteral("firma-1")),
                                                     [] { return std::optional<QString>(QStringLiteral("t")); });
    }

    // Without a client nothing can be downloaded, so by default every document needs its XML on
    // disk. The payment list is exported from the rows exactly as given, repeats included. A
    // failure of the task comes out as an exception, which thrownMessage turns into text.
    QByteArray pack(
        const QList<PurchaseInvoiceMeta>& rows, std::shared_ptr<const PurchaseQueryClient> client = {},
        PackageMayContinue mayContinue = [] { return true; }, PackageProgress progress = {})
    {
        return runTask(buildPurchaseInvoicesPackage(std::move(mayContinue), m_invoices, m_payments->exportCsv(rows),
                                                    rows, std::move(client), std::move(progress)));
    }

    static QStringList namesOf(const QList<PackageEntry>& entries)
    {
        QStringList names;
        for (const PackageEntry& entry : entries)
            names.append(entry.name);
        return names;
    }

    // The server must stay declared before the backend client: members are initialised in this
    // order, and the client's settings ask the server for its address.
    test::ScriptedHttpServer m_server;
    BackendClient m_backend{BackendSettings{m_server.baseUrl(), QStringLiteral("key")}};
    QStringList m_downloaded;
    // When set, it replaces the reply to every request; otherwise the server answers with the
    // fixture of the number asked for.
    std::optional<QByteArray> m_downloadAnswer;
};

TEST_F(TestPurchaseInvoicesPackage, OneDocumentGivesSixEntriesWithTheirDigests)
{
    const QList<PurchaseInvoiceMeta> rows = documents(7, 7);
    const QString number = numberOf(7);
    const QByteArray payments = m_payments->exportCsv(rows);
    const QList<PackageEntry> entries = readPackage(pack(rows));
    ASSERT_EQ(namesOf(entries),
              (QStringList{QStringLiteral("zestawienie-PROD.csv"), QStringLiteral("platnosci-wlasne-PROD.csv"),
                           QStringLiteral("XML/") + number + QStringLiteral(".xml"),
                           QStringLiteral("PDF/") + number + QStringLiteral(".pdf"), QStringLiteral("manifest.json"),
                           QStringLiteral("CZYTAJ.txt")}));
    // The method and the name flag are checked on every entry, including those whose names are
    // plain ASCII.
    for (const PackageEntry& entry : entries) {
        EXPECT_EQ(entry.method, 8) << entry.name.toStdString();
        EXPECT_TRUE(entry.flags & 0x800) << entry.name.toStdString();
    }
    EXPECT_EQ(entries[0].bytes, buildPurchaseMetadataCsv(rows, *m_invoices));
    EXPECT_EQ(entries[1].bytes, payments);
    EXPECT_EQ(entries[2].bytes, fixtureOf(number).bytes());
    // The preview is compared by its text rather than its bytes. FV/07/2025 with the zero proves
    // that it was drawn from the XML, not from the row.
    const test::ReadPdf preview(entries[3].bytes);
    ASSERT_TRUE(preview.isReady());
    EXPECT_TRUE(preview.text().contains(QStringLiteral("Numer KSeF PROD: ") + number));
    EXPECT_TRUE(preview.text().contains(QStringLiteral("Faktura VAT FV/07/2025")));

    // The keys are compared as a list, so their order in the file matters as well as their
    // presence.
    const Json manifest = json::parse(entries[4].bytes);
    QStringList keys;
    for (auto it = manifest.begin(); it != manifest.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("environment"), QStringLiteral("buyerNip"), QStringLiteral("createdAt"),
                           QStringLiteral("invoiceCount"), QStringLiteral("ksefNumbers"), QStringLiteral("sha256")}));
    // Fixes the exact layout of the beginning: two spaces of indentation, one key to a line and
    // the environment first.
    EXPECT_TRUE(entries[4].bytes.startsWith("{\n  \"environment\": \"PROD\",\n  \"buyerNip\": \"7792389217\",\n"));
    // Holds only if the clock gives the same time now as it did while the package was built.
    EXPECT_EQ(manifest.at("createdAt"), Clock::nowUtc().toIso().toStdString());
    EXPECT_EQ(manifest.at("invoiceCount"), 1);
    EXPECT_EQ(manifest.at("ksefNumbers"), Json::array({number.toStdString()}));
    const Json& digests = manifest.at("sha256");
    // Sums cover the two lists, the XML and the PDF. The manifest cannot hold its own sum, and the
    // read-me comes after it.
    ASSERT_EQ(digests.size(), 4u);
    auto digest = digests.begin();
    // The sums follow the order of the entries, so one index walks both.
    for (int i = 0; i < 4; ++i, ++digest) {
        EXPECT_EQ(QString::fromStdString(digest.key()), entries[i].name);
        EXPECT_EQ(json::qstr(digest.value()), sha256Hex(entries[i].bytes)) << entries[i].name.toStdString();
    }

    const QString readme = QString::fromUtf8(entries[5].bytes);
    EXPECT_TRUE(readme.endsWith(u'\n'));
    // The final newline is cut off first; otherwise the split would give an empty nineteenth line.
    const QStringList lines = readme.chopped(1).split(u'\n');
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0], QStringLiteral("Tinctoria — paczka faktur otrzymanych KSeF PROD"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QStringLiteral("Zakres: 1 pozycji wybranej, pobranej listy. Paczka nie potwierdza"));
    EXPECT_TRUE(lines[11].startsWith(QStringLiteral("platnosci-wlasne-PROD.csv: własny rejestr rozliczeń")));
    EXPECT_EQ(lines[13], QString());
    EXPECT_EQ(lines[17], QStringLiteral("wyłącznie uprawnionej osobie. Tinctoria nie wysyła jej automatycznie."));
}

TEST_F(TestPurchaseInvoicesPackage, ARepeatedNumberIsOneDocumentWithItsLastRecord)
{
    QList<PurchaseInvoiceMeta> rows = documents(1, 2);
    // A copy of the first row with the same KSeF number and another invoice number, placed last so
    // that it is the later record.
    Json later = rows[0].toJson();
    later["invoiceNumber"] = "FV/1/2025-poprawiona";
    rows.append(PurchaseInvoiceMeta::fromJson(later));
    const QList<PackageEntry> entries = readPackage(pack(rows));
    // Skips the two lists at the front. The repeated document keeps its first position, before the
    // second one, though its record comes from the end.
    EXPECT_EQ(namesOf(entries).mid(2, 4), (QStringList{QStringLiteral("XML/") + numberOf(1) + QStringLiteral(".xml"),
                                                       QStringLiteral("PDF/") + numberOf(1) + QStringLiteral(".pdf"),
                                                       QStringLiteral("XML/") + numberOf(2) + QStringLiteral(".xml"),
                                                       QStringLiteral("PDF/") + numberOf(2) + QStringLiteral(".pdf")}));
    // Two lists, two files for each of two documents, the manifest and the read-me: 2 + 2 * 2 + 2
    // = 8, which puts the manifest at index 6.
    ASSERT_EQ(entries.size(), 8);
    const Json manifest = json::parse(entries[6].bytes);
    EXPECT_EQ(manifest.at("invoiceCount"), 2);
    EXPECT_EQ(manifest.at("ksefNumbers"), Json::array({numberOf(1).toStdString(), numberOf(2).toStdString()}));
    const QList<QStringList> listed = test::readCsv(entries[0].bytes);
    // A header and two rows; the first row carries the later invoice number, so the list uses the
    // last record too.
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[1].value(2), QStringLiteral("FV/1/2025-poprawiona"));
    EXPECT_EQ(listed[2].value(2), QStringLiteral("FV/2/2025"));
}

TEST_F(TestPurchaseInvoicesPackage, TakesOneToFiftyDocumentsAndCountsBeforeReadingAny)
{
    int asked = 0;
    const auto counting = [&asked] {
        ++asked;
        return true;
    };
    const QString message = QStringLiteral("Wybierz od 1 do 50 faktur. Zawęź okres lub wyszukiwanie.");
    EXPECT_EQ(thrownMessage([&] { pack({}, downloader(), counting); }), message);
    // None of the 51 has saved XML: reading any would fail otherwise, and downloading would be heard.
    EXPECT_EQ(thrownMessage([&] { pack(documents(0, 50, false), downloader(), counting); }), message);
    // The count is checked even before the first question whether the export may go on.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(m_downloaded, QStringList());
}

TEST_F(TestPurchaseInvoicesPackage, UnsavedXmlNeedsTheDownloaderWhichFetchesAndKeepsIt)
{
    QList<PurchaseInvoiceMeta> rows = documents(7, 7, false);
    // The message names the document by the row's invoice number, the only one known while the XML
    // is absent.
    EXPECT_EQ(thrownMessage([&] { pack(rows); }),
              QStringLiteral("Brak zapisanego XML FV/7/2025. Połącz się z KSeF PROD."));
    // The failed attempt saves nothing, so the download below starts from the same state.
    EXPECT_FALSE(runTask(m_invoices->readXml(numberOf(7))).has_value());

    const QList<PackageEntry> entries = readPackage(pack(rows, downloader()));
    EXPECT_EQ(m_downloaded, QStringList{numberOf(7)});
    ASSERT_EQ(entries.size(), 6);
    // The packed bytes and the saved bytes are both compared with the server's reply, so neither
    // copy may be reformatted.
    EXPECT_EQ(entries[2].bytes, fixtureOf(numberOf(7)).bytes());
    EXPECT_EQ(runTask(m_invoices->readXml(numberOf(7))).value_or(QByteArray()), fixtureOf(numberOf(7)).bytes());

    // Saved now: the next package reads it from the archive.
    readPackage(pack(rows, downloader()));
    EXPECT_EQ(m_downloaded.size(), 1);
}

TEST_F(TestPurchaseInvoicesPackage, ADownloadedDocumentOfAnotherBuyerIsNeitherKeptNorPacked)
{
    FaXmlFixture other;
    // The reply is a readable invoice that differs from the usual one in its buyer's NIP, so the
    // refusal comes from the buyer check.
    other.buyerNip = QStringLiteral("5261041727");
    m_downloadAnswer = other.bytes();
    const QList<PurchaseInvoiceMeta> rows = documents(7, 7, false);
    EXPECT_EQ(thrownMessage([&] { pack(rows, downloader()); }),
              QStringLiteral("NIP nabywcy faktury nie odpowiada wybranej lakierni."));
    // The file must not exist even after the failure: the buyer is checked before the download is
    // saved.
    EXPECT_FALSE(QFile::exists(m_invoices->xmlFile(numberOf(7))));
}

TEST_F(TestPurchaseInvoicesPackage, ReportsProgressAfterEachDocument)
{
    QList<std::pair<int, int>> reported;
    pack(
        documents(1, 3), {}, [] { return true; },
        [&reported](int done, int total) {
            reported.append({done, total});
        });
    EXPECT_EQ(reported, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(TestPurchaseInvoicesPackage, StopsWhenTheExportMayNotGoOnAndKeepsWhatWasDownloaded)
{
    const QList<PurchaseInvoiceMeta> rows = documents(1, 4, false);
    // A refusal at the very first question stops the work before any request is sent.
    EXPECT_EQ(thrownMessage([&] { pack(rows, downloader(), [] { return false; }); }), cancelled);
    EXPECT_EQ(m_downloaded, QStringList());

    // Asked once before the work, then for each downloaded document before and after its read, after its download,
    // after its save and after its preview: the sixteenth answer is the one after the third document's preview.
    int asked = 0;
    int progressed = 0;
    EXPECT_EQ(thrownMessage([&] {
                  pack(
                      rows, downloader(), [&asked] { return ++asked < 16; },
                      [&progressed](int done, int) { progressed = done; });
              }),
              cancelled);
    EXPECT_EQ(asked, 16);
    // The third document is not reported, because the question after its preview comes before its
    // progress call.
    EXPECT_EQ(progressed, 2);
    EXPECT_EQ(m_downloaded, (QStringList{numberOf(1), numberOf(2), numberOf(3)}));
    // Cancelling does not undo the downloads: three files stay in the store, and the fourth
    // document was never reached.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(QFile::exists(m_invoices->xmlFile(numberOf(i)))) << i;
    EXPECT_FALSE(QFile::exists(m_invoices->xmlFile(numberOf(4))));

    // The last answer is asked after the read-me, before the archive is closed.
    int askedOnce = 0;
    // The first document's XML was saved by the cancelled run above, so this one packs without a
    // client.
    const QList<PurchaseInvoiceMeta> one = rows.mid(0, 1);
    // A full run that only counts the questions, so the next run can refuse the last one without a
    // fixed number here.
    pack(one, {}, [&askedOnce] {
        ++askedOnce;
        return true;
    });
    const int allChecks = askedOnce;
    int stopAt = 0;
    // Refusing only the final question must still give an error instead of a finished archive.
    EXPECT_EQ(thrownMessage([&] { pack(one, {}, [&stopAt, allChecks] { return ++stopAt < allChecks; }); }), cancelled);
}

TEST_F(TestPurchaseInvoicesPackage, AnArchiveOverTheCapIsRefused)
{
    const QList<PurchaseInvoiceMeta> rows = documents(1, 1);
    // The payment list alone is exactly as large as the cap. It would fit by itself, so the other
    // entries of the package push the total over.
    const QByteArray hugeList(CappedZipWriter::maxTotalBytes, 'x');
    EXPECT_EQ(
        thrownMessage([&] { runTask(buildPurchaseInvoicesPackage([] { return true; }, m_invoices, hugeList, rows)); }),
        QStringLiteral("Paczka przekracza 60 MB. Wybierz mniej faktur."));
}

// The bytes come from a function, so the larger documents are built while their test runs and not
// when the cases are registered.
struct HostileCase {
    const char* name;
    std::function<QByteArray()> bytes;
    const char16_t* message;
};

class TestHostilePackageXml : public TestPurchaseInvoicesPackage, public ::testing::WithParamInterface<HostileCase> {};

// Replaces every occurrence of `from`; when `from` is empty the fixture stays as it is. A `from`
// that does not occur changes nothing either, so it must match the fixture's text exactly.
QByteArray fixtureWith(const QByteArray& before, const QByteArray& from = {}, const QByteArray& to = {})
{
    QByteArray bytes = FaXmlFixture().bytes();
    if (!from.isEmpty())
        bytes.replace(from, to);
    return before + bytes;
}

TEST_P(TestHostilePackageXml, SavedXmlIsReadOnlyAsASafeInvoice)
{
    const QList<PurchaseInvoiceMeta> rows = documents(1, 1, false);
    // The bytes go straight to the path where the store keeps this document, and no client is
    // given below, so the package can only read this file.
    QFile file(m_invoices->xmlFile(numberOf(1)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes());
    // Closing flushes the file before packing reads it.
    file.close();
    EXPECT_EQ(thrownMessage([&] { pack(rows); }), QString::fromUtf16(GetParam().message));
}

// Shared by the cases with a DOCTYPE, which are refused whatever the declaration contains.
constexpr const char16_t* unsupported = u"Nieobsługiwany lub zbyt duży XML faktury.";

INSTANTIATE_TEST_SUITE_P(
    Files, TestHostilePackageXml,
    ::testing::Values(
        HostileCase{"BillionLaughs",
                    [] {
                        QByteArray entities = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
                        // Each level refers ten times to the one below: lol1 holds ten lol, lol2
                        // ten lol1, and lol9 would expand to 10^9 copies, three billion bytes from
                        // a document of a few kilobytes.
                        for (int i = 1; i <= 9; ++i) {
                            entities += "<!ENTITY lol" + QByteArray::number(i) + " \"";
                            for (int j = 0; j < 10; ++j)
                                entities += "&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";";
                            entities += "\">";
                        }
                        return fixtureWith("", "<Faktura ", QByteArray(entities + "]>\n<Faktura "));
                    },
                    unsupported},
        HostileCase{
            "ExternalEntity",
            [] { return fixtureWith("", "<Faktura ", "<!DOCTYPE Faktura SYSTEM \"file:///etc/passwd\">\n<Faktura "); },
            unsupported},
        HostileCase{"DoctypeAfterAComment",
                    [] {
                        // The comment puts the declaration further down, so looking only at the
                        // start of the document would not find it.
                        return fixtureWith("", "<Faktura ",
                                           "<!-- wystawca -->\n<!DOCTYPE Faktura [<!ENTITY x \"y\">]>\n<Faktura ");
                    },
                    unsupported},
        HostileCase{"OverTwoMillionBytes",
                    [] {
                        QByteArray bytes = FaXmlFixture().bytes();
                        // The 7 is the length of the comment marks, four characters to open and
                        // three to close. With them the document is exactly one byte over the
                        // limit and still well formed, so only its size can be refused.
                        const qsizetype padding = maxFaXmlBytes + 1 - bytes.size() - 7;
                        bytes.replace("</Faktura>", QByteArray("<!--" + QByteArray(padding, 'x') + "--></Faktura>"));
                        EXPECT_EQ(bytes.size(), maxFaXmlBytes + 1);
                        return bytes;
                    },
                    u"Zbyt duży XML."},
        HostileCase{"MalformedUtf8", [] { return fixtureWith("", "Farba proszkowa", "Farba \xC3\x28"); },
                    u"Tekst nie jest poprawnym UTF-8."},
        HostileCase{"HundredThousandNestedElements",
                    [] {
                        // Seven bytes for each level make 700,000 in all, and the expected message
                        // is about depth, not size.
                        QByteArray bytes;
                        for (int i = 0; i < 100'000; ++i)
                            bytes += "<a>";
                        for (int i = 0; i < 100'000; ++i)
                            bytes += "</a>";
                        return bytes;
                    },
                    u"Dokument XML jest zbyt głęboko zagnieżdżony."},
        HostileCase{"AnotherBuyer", [] { return fixtureWith("", "<NIP>7792389217</NIP>", "<NIP>5261041727</NIP>"); },
                    u"NIP nabywcy faktury nie odpowiada wybranej lakierni."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestPurchaseInvoicesPackage, AByteOrderMarkIsReadAndPackedByteForByte)
{
    const QList<PurchaseInvoiceMeta> rows = documents(1, 1, false);
    // The three bytes of the UTF-8 mark come before the XML declaration or root, where a parser
    // has to accept them.
    const QByteArray withMark = "\xEF\xBB\xBF" + fixtureOf(numberOf(1)).bytes();
    QFile file(m_invoices->xmlFile(numberOf(1)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(withMark);
    file.close();
    const QList<PackageEntry> entries = readPackage(pack(rows));
    ASSERT_EQ(entries.size(), 6);
    // The mark stays in the packed copy, so the file keeps the digest of the saved one, while the
    // preview below shows that the same bytes were also parsed.
    EXPECT_EQ(entries[2].bytes, withMark);
    EXPECT_TRUE(test::ReadPdf(entries[3].bytes).text().contains(QStringLiteral("Faktura VAT FV/01/2025")));
}

} // namespace test_purchase_invoices_package
