// The batches of the production centre without its screen: the label payload, the search over the batches, what a
// tile says and what a scanned label leads to.

#include "support/ProductionCentreWorkshop.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "production/centre/BatchList.h"
#include "production/centre/BatchQrPayload.h"

namespace tinctoria::test {
namespace {

// The three ids are in lower case, the form the payload takes, so results can be compared with
// them directly and toUpper() supplies the other form.
const QString company = QStringLiteral("8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11");
const QString otherCompany = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString batchId = QStringLiteral("b0000000-0000-4000-8000-00000000000a");

// The ids are lowered while the prefix keeps its capitals. Both arguments must be well-formed ids:
// "b-1" as the batch and "c1" as the company raise the same message.
TEST(TestBatchList, ThePayloadHoldsBothIdsInLowerCase)
{
    EXPECT_EQ(buildBatchQrPayload(company.toUpper(), batchId.toUpper()),
              QStringLiteral("KB1:") + company + QLatin1Char(':') + batchId);
    EXPECT_EQ(thrownMessage([] { buildBatchQrPayload(company, QStringLiteral("b-1")); }),
              QStringLiteral("Nieprawidłowy identyfikator partii."));
    EXPECT_EQ(thrownMessage([] { buildBatchQrPayload(QStringLiteral("c1"), batchId); }),
              QStringLiteral("Nieprawidłowy identyfikator partii."));
}

TEST(TestBatchList, OnlyALabelOfThisCompanyInTheExactFormNamesABatch)
{
    // Blanks around the text and capitals in the ids are forgiven, and the id comes back in lower
    // case. The prefix is not treated so: "kb1" and "KX1" both give nothing, as do a fourth part
    // after a colon, another company's id and a batch id of the wrong form.
    const QString good = QStringLiteral("KB1:") + company + QLatin1Char(':') + batchId;
    const struct {
        QString text;
        std::optional<QString> id;
    } cases[] = {
        {good, batchId},
        {QStringLiteral("  KB1:") + company.toUpper() + QLatin1Char(':') + batchId.toUpper() + QStringLiteral(" "),
         batchId},
        {good + QStringLiteral(":x"), std::nullopt},
        {QStringLiteral("kb1:") + company + QLatin1Char(':') + batchId, std::nullopt},
        {QStringLiteral("KB1:") + otherCompany + QLatin1Char(':') + batchId, std::nullopt},
        {QStringLiteral("KX1:") + company + QLatin1Char(':') + batchId, std::nullopt},
        {QStringLiteral("KB1:") + company + QStringLiteral(":b-1"), std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(parseBatchQrPayload(row.text, company), row.id) << row.text.toStdString();
}

class TestBatchListStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of the saves matters: batchData() puts m_station into the batch, and the
        // quality check needs the id of the batch. The check gives the scan test an id that exists
        // in the store but is no batch.
        m_account.company = company;
        m_account.orders = {productionOrder(QStringLiteral("o1"), 20), productionOrder(QStringLiteral("o2"), 5)};
        m_store = makeProductionStore(m_account);
        const Json station{{"name", "Linia"},   {"type", "line"},         {"capacityMinutes", 480},
                           {"currentHours", 0}, {"serviceEveryHours", 0}, {"lastServiceHours", 0}};
        m_station = runTask(m_store->saveRecord(QStringLiteral("resource"), station)).id();
        m_batch = runTask(m_store->saveRecord(QStringLiteral("batch"), batchData("P-1", "o1", 12.0))).id();
        const Json check = recordDataWith("quality", Json{{"batchId", json::utf8(m_batch)}});
        m_check = runTask(m_store->saveRecord(QStringLiteral("quality"), check)).id();
    }

    Json batchData(const char* code, const char* order, double quantity) const
    {
        return recordDataWith("batch", Json{{"code", code},
                                            {"orderId", order},
                                            {"resourceId", json::utf8(m_station)},
                                            {"quantity", quantity},
                                            {"plannedStart", "2026-05-04T08:00:00.000"},
                                            {"plannedMinutes", 60},
                                            {"status", "planned"}});
    }

    // Puts the text together by hand instead of calling buildBatchQrPayload(), so a mistake there
    // cannot hide one in the reading, and another company's id can be put in.
    QString payloadOf(const QString& id, const QString& of = company) const
    {
        return QStringLiteral("KB1:") + of + QLatin1Char(':') + id;
    }

    ProductionAccount m_account;
    std::unique_ptr<ProductionStore> m_store;
    QString m_station;
    QString m_batch;
    QString m_check;
};

// An outcome holds either the text for the list's search or the refusal. A label of this company
// gives the bare batch id if the store has that batch; the id of a quality check or of no record
// is refused in the same words as a foreign label. Other text passes on as a search, in lower
// case.
TEST_F(TestBatchListStore, AScannedLabelShowsItsBatchOrSaysItNamesNone)
{
    const struct {
        QString text;
        BatchScanOutcome outcome;
    } cases[] = {
        {payloadOf(m_batch), {m_batch, std::nullopt}},
        {payloadOf(m_batch) + QStringLiteral(":x"), {std::nullopt, batchScanRefusal}},
        {payloadOf(m_batch, otherCompany), {std::nullopt, batchScanRefusal}},
        {payloadOf(m_check), {std::nullopt, batchScanRefusal}},
        {payloadOf(QStringLiteral("b0000000-0000-4000-8000-0000000000ff")), {std::nullopt, batchScanRefusal}},
        // Not read as a label by the scan: it becomes the list's search, which reads it.
        {payloadOf(m_batch).replace(0, 3, QStringLiteral("kb1")), {payloadOf(m_batch).toLower(), std::nullopt}},
        {QStringLiteral("ZL/2026/O1"), {QStringLiteral("zl/2026/o1"), std::nullopt}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(resolveScannedBatch(row.text, company, *m_store), row.outcome) << row.text.toStdString();
    EXPECT_EQ(batchScanRefusal, QStringLiteral("Kod nie wskazuje dostępnej partii tej lakierni."));
}

TEST_F(TestBatchListStore, TheSearchReadsALowerCasePayloadAndLooksInIdCodeAndOrderNumber)
{
    // Saved after the P-1 of SetUp(), so P-1 stands at position 0 and P-2 at position 1; the
    // expected lists below hold these positions, not ids.
    const QString orphan = runTask(m_store->saveRecord(QStringLiteral("batch"), batchData("P-2", "o2", 2))).id();
    const QList<ProductionRecord> batches = m_store->recordsOfKind(QStringLiteral("batch"));
    // The second batch's order has been deleted since.
    const BatchOrderNumbers numbers({m_account.orders.first()});
    const BatchSearchIndex index(batches, numbers);
    // An empty query finds both. A payload in lower case finds its batch, while one of another
    // company or with a malformed id finds nothing. "zlecenie" finds P-2 through the word that
    // stands in for its missing order number.
    const struct {
        QString query;
        QList<int> found;
    } cases[] = {
        {QString(), {0, 1}},
        {payloadOf(m_batch).toLower(), {0}},
        {payloadOf(m_batch, otherCompany).toLower(), {}},
        {QStringLiteral("kb1:") + company + QStringLiteral(":zle"), {}},
        {QStringLiteral("p-2"), {1}},
        {QStringLiteral("zl/2026/o1"), {0}},
        {QStringLiteral("zlecenie"), {1}},
        {orphan.left(8), {1}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(index.matching(row.query, company), row.found) << row.query.toStdString();
        // The test of a single batch must agree with the index for each pair of query and batch,
        // so the two ways of searching cannot drift apart.
        for (int i = 0; i < batches.size(); ++i) {
            EXPECT_EQ(batchMatchesSearch(batches[i], row.query, company, numbers.of(batches[i])), row.found.contains(i))
                << row.query.toStdString() << " " << i;
        }
    }
    // The numbers were built without the order o2, so its batch gets the general word instead, in
    // the tile's title as well.
    EXPECT_EQ(numbers.of(batches[1]), QStringLiteral("Zlecenie"));
    EXPECT_EQ(batchTileText(batches[1], numbers.of(batches[1])).title, QStringLiteral("P-2 • Zlecenie"));
}

TEST_F(TestBatchListStore, ATileCountsWholePiecesAndShowsADashWithoutAStart)
{
    // The counts left unset here show as 0, the missing start as a dash, and the notes go on a
    // line of their own.
    Json data = batchData("P-3", "o1", 12.0);
    data["goodQty"] = 4;
    data["notes"] = "Uwaga";
    data.erase("plannedStart");
    const ProductionRecord batch(QStringLiteral("b"), QStringLiteral("batch"), data, 0, 1);
    const CentreCardText text = batchTileText(batch, QStringLiteral("ZL/1"));
    EXPECT_EQ(text.title, QStringLiteral("P-3 • ZL/1"));
    EXPECT_EQ(text.body,
              QStringLiteral("Zaplanowana • 12 szt. • —\nDobre: 4 • poprawki: 0 • braki: 0 • wydane: 0\nUwaga"));
    EXPECT_EQ(wholePieces(12.0), QStringLiteral("12"));
    // The fraction is cut off, not rounded.
    EXPECT_EQ(wholePieces(7.9), QStringLiteral("7"));
}

TEST(TestBatchList, TheRecipeSnapshotReadsAsItsNameVersionApproverAndInstructions)
{
    // The snapshot is kept as JSON text. "[1]" parses but is no object, so it is refused as
    // unreadable.
    EXPECT_EQ(recipeSnapshotText(QStringLiteral(R"({"name":"Antracyt","version":"3","approvedBy":"Anna",)"
                                                R"("instructions":"190 °C"})")),
              QStringLiteral("Antracyt • wersja 3\nZatwierdził: Anna\n190 °C"));
    EXPECT_EQ(thrownMessage([] { recipeSnapshotText(QStringLiteral("[1]")); }),
              QStringLiteral("Receptura partii jest nieczytelna."));
}

} // namespace
} // namespace tinctoria::test
