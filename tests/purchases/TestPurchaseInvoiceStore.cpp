/*
 * Checks the on-disk archive of received invoices: an index.json holding rows, marks and their
 * sync state, plus one XML file per invoice. The tests write through one store and read through a
 * fresh one over the same folder, or plant index text by hand and load it. A store has to be
 * loaded before it may write, and a file that is damaged, too big or belongs to another account is
 * refused whole. The fixture's folder and scope key tie the helpers together, since a planted
 * index is accepted only under the key of the store that reads it.
 */
#include "support/FaXmlFixture.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "base/Json.h"
#include "purchases/PurchaseInvoiceStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tinctoria;
using test::runTask;

namespace test_purchase_invoice_store {

// The buyer whose archive it is. The default FaXmlFixture invoice is addressed to this NIP, which
// is why its XML is accepted below.
const QString nip = QStringLiteral("7792389217");
const QString first = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");
// The hexadecimal part is in lower case here, and the store must take such a number as valid.
const QString second = QStringLiteral("5261041727-20250311-0a1b2c3d4e5f-9a");
const QString third = QStringLiteral("5261041727-20250312-FFFFFFFFFFFF-00");

// Builds a row through the same JSON reading that the index uses. Members of `extra` are added
// last, so they can also override the defaults.
PurchaseInvoiceMeta row(const QString& number, const char* invoice = "FV/1", Json extra = Json::object())
{
    Json object = {{"ksefNumber", number.toStdString()}, {"invoiceNumber", invoice},
                   {"issueDate", "2025-03-10"},          {"seller", "Łódź Farby"},
                   {"grossAmount", "1230.00"},           {"currency", "PLN"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object[it.key()] = it.value();
    return PurchaseInvoiceMeta::fromJson(object);
}

class TestPurchaseInvoiceStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A folder inside the temporary one that the fixture does not create, so a test that starts
    // with putRows also covers making it.
    QString folder() const { return m_dir.filePath(QStringLiteral("archive")); }
    // A new store on each call, so what it holds can only come from the disk. A failed load throws
    // out of here, which the refusal tests rely on.
    std::unique_ptr<PurchaseInvoiceStore> loaded(const QString& companyNip = nip) const
    {
        auto store = std::make_unique<PurchaseInvoiceStore>(folder(), QStringLiteral("firma/1"), companyNip);
        runTask(store->load());
        return store;
    }
    // Writes past the store, to plant contents that the store itself would not produce.
    void writeIndex(const QByteArray& bytes) const
    {
        QDir().mkpath(folder());
        QFile file(folder() + QStringLiteral("/index.json"));
        // A fatal assertion leaves only this helper; the calling test would go on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray index() const
    {
        QFile file(folder() + QStringLiteral("/index.json"));
        // A missing or unreadable file gives empty bytes, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // An index of this scope with the given parts after "rows".
    QByteArray indexText(const PurchaseInvoiceStore& store, const QByteArray& rest) const
    {
        // The scope has to match the reading store, so tests first make a store just for its key,
        // without loading it. `rest` goes in as raw JSON members, so it may be as broken as a test
        // needs.
        return R"({"environment":"PROD","scope":")" + store.scopeKey().toLatin1() + R"(",)" + rest + "}";
    }

    QTemporaryDir m_dir;
};

TEST_F(TestPurchaseInvoiceStore, KeepsRowsInTheirFirstPlaceWithTheirLatestData)
{
    auto store = loaded();
    runTask(store->putRows({row(first, "FV/1", {{"netAmount", 1000}}), row(second)}));
    // `first` comes again after `third`, with new data. It must keep its place at the front, and
    // the unmentioned `second` must not be lost.
    runTask(store->putRows({row(third), row(first, "FV/1-poprawiona")}));
    EXPECT_EQ(store->rows().keys(), (QList<QString>{first, second, third}));
    EXPECT_EQ(store->rows().at(first).invoiceNumber(), QStringLiteral("FV/1-poprawiona"));
    // Numbers that differ only in the letter case are two documents with two files.
    EXPECT_NE(store->xmlFile(first), store->xmlFile(second));

    const Json saved = json::parse(index());
    EXPECT_EQ(json::qstr(saved.at("environment")), QStringLiteral("PROD"));
    EXPECT_EQ(saved.at("rows").size(), 3u);
    auto again = loaded();
    EXPECT_EQ(again->rows().keys(), store->rows().keys());
    EXPECT_EQ(again->rows().at(first).toJson(), store->rows().at(first).toJson());
}

TEST_F(TestPurchaseInvoiceStore, AnIndexOfExactlyTenMillionBytesIsReadAndOneMoreIsRefused)
{
    auto scoped = std::make_unique<PurchaseInvoiceStore>(folder(), QStringLiteral("firma/1"), nip);
    QByteArray text = indexText(*scoped, R"("rows":[])");
    // Blanks after the closing brace are valid JSON, so the file reaches the limit exactly while
    // its content stays the same.
    text.append(QByteArray(maxPurchaseIndexBytes - text.size(), ' '));
    writeIndex(text);
    EXPECT_NO_THROW(loaded());
    // The same content with one more blank, so the size alone can be the reason for the refusal.
    writeIndex(text + ' ');
    EXPECT_EQ(test::thrownMessage([&] { loaded(); }), QStringLiteral("Lokalna lista faktur jest zbyt duża."));
}

TEST_F(TestPurchaseInvoiceStore, AnIndexOfAnotherNipOrEnvironmentIsRefused)
{
    auto owner = loaded();
    runTask(owner->putRows({row(first)}));
    const QString foreign = QStringLiteral("Lokalna lista należy do innego konta lub środowiska.");
    // The same folder and company but another NIP: the file is found, yet its scope does not fit.
    EXPECT_EQ(test::thrownMessage([&] { loaded(QStringLiteral("5261041727")); }), foreign);
    QByteArray test = index();
    test.replace(R"("environment":"PROD")", R"("environment":"TEST")");
    writeIndex(test);
    EXPECT_EQ(test::thrownMessage([&] { loaded(); }), foreign);
}

TEST_F(TestPurchaseInvoiceStore, AStoreWhoseLoadFailedNeverWritesOverTheFile)
{
    auto scoped = std::make_unique<PurchaseInvoiceStore>(folder(), QStringLiteral("firma/1"), nip);
    // The first row is valid and the second is not. A load that filled the store row by row would
    // leave one behind, so the empty rows below show that it takes all or nothing.
    const QByteArray damaged =
        indexText(*scoped, (R"("rows":[{"ksefNumber":")" + first + R"("},{"ksefNumber":"zly-numer"}])").toUtf8());
    writeIndex(damaged);
    EXPECT_EQ(test::thrownMessage([&] { runTask(scoped->load()); }),
              QStringLiteral("Nieprawidłowy numer dokumentu KSeF."));
    EXPECT_FALSE(scoped->isLoaded());
    EXPECT_TRUE(scoped->rows().isEmpty());
    const QString refused = QStringLiteral("Lokalna lista faktur nie została wczytana. Odśwież ekran zakupów.");
    // If this were allowed, the nearly empty list in memory would replace a file that may still
    // hold the user's marks.
    EXPECT_EQ(test::thrownMessage([&] { runTask(scoped->putRows({row(second)})); }), refused);
    EXPECT_EQ(test::thrownMessage([&] { runTask(scoped->save()); }), refused);
    EXPECT_TRUE(scoped->rows().isEmpty());
    EXPECT_EQ(index(), damaged);
}

TEST_F(TestPurchaseInvoiceStore, ReadsMarksWithTheirDefaultsAndDropsThoseOfUnknownRows)
{
    auto scoped = std::make_unique<PurchaseInvoiceStore>(folder(), QStringLiteral("firma/1"), nip);
    // The first mark has a text instead of a boolean for "read" and an unknown status; the second
    // has no note. The last belongs to a number that is in no row.
    writeIndex(indexText(*scoped, (R"("rows":[{"ksefNumber":")" + first + R"("},{"ksefNumber":")" + second
                                   + R"("}],"organizations":{")" + first
                                   + R"(":{"read":"true","status":"lost","note":"x"},")" + second
                                   + R"(":{"read":true,"status":"accountant"},"5261041727-20250312-FFFFFFFFFFFF-01":)"
                                     R"({"read":true}})")
                                      .toUtf8()));
    runTask(scoped->load());
    // Values that cannot be used fall back to unread and in review, while the usable note "x" is
    // kept.
    EXPECT_EQ(scoped->markOf(first), (PurchaseInvoiceMark{false, PurchaseStatus::review, QStringLiteral("x")}));
    EXPECT_EQ(scoped->markOf(second), (PurchaseInvoiceMark{true, PurchaseStatus::accountant, QString()}));
    EXPECT_EQ(scoped->markOf(third), PurchaseInvoiceMark());
    // A file from before revisions has every mark waiting to be sent.
    EXPECT_EQ(scoped->pending(), (QList<QString>{first, second}));
    // Saving writes the index anew, which shows that the mark without a row was dropped and not
    // merely hidden.
    runTask(scoped->save());
    EXPECT_FALSE(index().contains("FFFFFFFFFFFF-01"));
}

TEST_F(TestPurchaseInvoiceStore, AFileWithRevisionsButNoPendingWaitsForNothing)
{
    auto scoped = std::make_unique<PurchaseInvoiceStore>(folder(), QStringLiteral("firma/1"), nip);
    // Has "revisions" but no "pending". The presence of revisions tells this file from an older
    // one, so its mark is not queued for sending.
    writeIndex(indexText(*scoped, (R"("rows":[{"ksefNumber":")" + first + R"("}],"organizations":{")" + first
                                   + R"(":{"read":true}},"revisions":{")" + first + R"(":3})")
                                      .toUtf8()));
    runTask(scoped->load());
    EXPECT_TRUE(scoped->pending().isEmpty());
    EXPECT_EQ(scoped->revisions().value(first), 3);
}

TEST_F(TestPurchaseInvoiceStore, SetsMarksWithinTheNoteLimitAndWritesOnlyChanges)
{
    auto store = loaded();
    runTask(store->putRows({row(first)}));
    // The note has 1000 characters, the longest allowed; one of 1001 is refused below.
    const PurchaseInvoiceMark accepted{true, PurchaseStatus::accepted, QString(1000, u'n')};
    runTask(store->setMark(first, accepted));
    EXPECT_EQ(store->pending(), QList<QString>{first});
    EXPECT_EQ(loaded()->markOf(first), accepted);
    // With the index gone, any write would bring it back. Its absence after the same mark is set
    // again proves that nothing was written.
    QFile::remove(store->indexFile());
    runTask(store->setMark(first, accepted));
    EXPECT_FALSE(QFile::exists(store->indexFile()));
    EXPECT_EQ(test::thrownMessage([&] {
                  runTask(store->setMark(first, {true, PurchaseStatus::accepted, QString(1001, u'n')}));
              }),
              QStringLiteral("Notatka może mieć do 1000 znaków."));
    // Only an invoice with a row can be marked, and `second` was never put.
    EXPECT_EQ(test::thrownMessage([&] { runTask(store->setMark(second, accepted)); }),
              QStringLiteral("Nie znaleziono faktury."));
}

TEST_F(TestPurchaseInvoiceStore, AFailedWriteOfAMarkPutsThePreviousOneBack)
{
    auto store = loaded();
    runTask(store->putRows({row(first)}));
    // A folder where the index file should be: the rename over it fails.
    QFile::remove(store->indexFile());
    // The folder gets a child, so it is not empty and cannot simply be replaced by the new file.
    QDir().mkpath(store->indexFile() + QStringLiteral("/blocked"));
    EXPECT_THROW(runTask(store->setMark(first, {true, PurchaseStatus::disputed, QString()})), AppError);
    // Memory must agree with the disk after the failure: neither the mark nor its place in the
    // sending queue may remain.
    EXPECT_EQ(store->markOf(first), PurchaseInvoiceMark());
    EXPECT_TRUE(store->pending().isEmpty());
}

TEST_F(TestPurchaseInvoiceStore, WritesOnlyInvoicesOfItsOwnBuyerAndReadsThemBack)
{
    auto store = loaded();
    test::FaXmlFixture foreign;
    foreign.buyerNip = QStringLiteral("5261041727");
    // The buyer is checked before anything is written, so no file is left, and reading then gives
    // an empty result, not an error.
    EXPECT_EQ(test::thrownMessage([&] { runTask(store->writeXml(first, foreign.bytes())); }),
              QStringLiteral("NIP nabywcy faktury nie odpowiada wybranej lakierni."));
    EXPECT_FALSE(QFile::exists(store->xmlFile(first)));
    EXPECT_EQ(runTask(store->readXml(first)), std::nullopt);

    const QByteArray bytes = test::FaXmlFixture().bytes();
    const FaXmlInvoice written = runTask(store->writeXml(first, bytes));
    EXPECT_EQ(written.faText(u"P_2"), QStringLiteral("FV/2025/03/17"));
    // The bytes come back unchanged and are not written anew from the parsed invoice.
    EXPECT_EQ(runTask(store->readXml(first)), bytes);
    // The KSeF number has 35 characters and the name 64 before its last four, so the file is not
    // simply named by the number.
    EXPECT_EQ(QFileInfo(store->xmlFile(first)).fileName().size(), 64 + 4);

    // A file that grew past the limit, or that belongs to another buyer, is not handed out.
    QFile file(store->xmlFile(first));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(maxFaXmlBytes + 1, ' '));
    file.close();
    EXPECT_EQ(test::thrownMessage([&] { runTask(store->readXml(first)); }), QStringLiteral("Zbyt duży XML."));
    // Truncating drops the oversized content, so this time the buyer is what gets refused.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(foreign.bytes());
    file.close();
    EXPECT_EQ(test::thrownMessage([&] { runTask(store->readXml(first)); }),
              QStringLiteral("NIP nabywcy faktury nie odpowiada wybranej lakierni."));
}

TEST(TestPurchaseInvoiceStoreEnvironment, RefusesAnUnknownEnvironment)
{
    // The constructor itself refuses, before any load or file access, and with
    // std::invalid_argument, not the AppError of a failed write.
    EXPECT_THROW(PurchaseInvoiceStore(QStringLiteral("/tmp/x"), QStringLiteral("c"), nip, QStringLiteral("DEMO")),
                 std::invalid_argument);
    EXPECT_NO_THROW(PurchaseInvoiceStore(QStringLiteral("/tmp/x"), QStringLiteral("c"), nip, QStringLiteral("TEST")));
}

} // namespace test_purchase_invoice_store
