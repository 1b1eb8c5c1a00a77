// The manual download of a period against a scripted purchases endpoint: the run's query limit and its
// continuation, the documents' XML checked once, and the run's refusals.

#include "PurchasesFixture.h"
#include "support/ScriptedHttpServer.h"

#include "backend/BackendClient.h"
#include "einvoicing/PurchaseQueryClient.h"

using namespace tinctoria;
using test::FaXmlFixture;
using test::runTask;
using test::ScriptedReply;

namespace test_purchase_download {

// Runs the manual download through a real BackendClient and PurchaseQueryClient against a local
// scripted HTTP server. A call of downloadPeriod asks for list pages and for each document's XML;
// answer serves both kinds of request and records them in m_pages and m_downloads. The results are
// then read from the state and from the fixture's invoice and payment stores. A test opens the
// state with openWithClient, shapes the replies through the members or its own responder, and
// passes false to start a run or true to go on with one.
class TestPurchaseDownload : public test::PurchasesFixture {
protected:
    void SetUp() override
    {
        // The base is set up first. The responder set here is a default, which some tests replace
        // after opening the state.
        PurchasesFixture::SetUp();
        m_server.responder = [this](const test::ReceivedRequest& request) { return answer(json::parse(request.body)); };
    }

    // Use the reference returned here: the state made by openState is only a source of inputs, and
    // the downloads run on the second one.
    PurchasesState& openWithClient()
    {
        PurchasesState& state = openState();
        // The state's inputs are fixed at creation: make it again with a client.
        PurchasesState::Inputs inputs = state.inputs();
        inputs.client =
            std::make_shared<PurchaseQueryClient>(m_backend, purchasesFunctionPath(QStringLiteral("firma-1")),
                                                  [] { return std::optional<QString>(QStringLiteral("t")); });
        m_state = std::make_unique<PurchasesState>(inputs);
        // The new state loads the stores itself before a test uses it.
        runTask(m_state->loadStores());
        return *m_state;
    }

    ScriptedReply answer(const Json& body)
    {
        // List queries and XML downloads come to the same responder and are told apart by the
        // action in the body.
        if (json::qstr(body.at("action")) == u"download") {
            ++m_downloads;
            FaXmlFixture fixture;
            // The XML carries the requested number, so that each document's content matches the
            // row it was listed under.
            fixture.number = json::qstr(body.at("ksefNumber"));
            return ScriptedReply{200, fixture.bytes(), "application/xml"};
        }
        const int page = int(body.at("page").get<qint64>());
        // Noted before the reply is built, so a page counts as asked even when its answer ends the
        // run.
        m_pages.append(page);
        Json invoices = Json::array();
        // Each page lists one document of its own plus number 200, so n pages give n + 1 distinct
        // documents: 21 after 20 pages, 26 after 25.
        invoices.push_back(row(numberOf(page), QStringLiteral("2025-03-10"), QStringLiteral("1230.00")).toJson());
        // A document listed on every page is checked once in a run.
        invoices.push_back(row(numberOf(200), QStringLiteral("2025-03-11"), QStringLiteral("1230.00")).toJson());
        // Pages count from 0. With 25 pages, page 24 gives 25 < 25 and is the last.
        const Json answer = {{"environment", "PROD"},
                             {"invoices", invoices},
                             {"hasMore", page + 1 < m_pageCount},
                             {"isTruncated", m_truncated}};
        return ScriptedReply{200, json::dump(answer)};
    }

    test::ScriptedHttpServer m_server;
    // Must stay below m_server: members are initialised in the order of declaration, and this one
    // reads the server's address.
    BackendClient m_backend{BackendSettings{m_server.baseUrl(), QStringLiteral("key")}};
    QList<int> m_pages;
    // Five pages more than the 20 queries of one run, so the default leaves a remainder to
    // continue with.
    int m_pageCount = 25;
    int m_downloads = 0;
    bool m_truncated = false;
};

TEST_F(TestPurchaseDownload, StopsAfterTwentyQueriesAndGoesOnWithTheTwentyFirstPage)
{
    PurchasesState& state = openWithClient();
    runTask(state.downloadPeriod(false));
    QList<int> first;
    for (int page = 0; page < 20; ++page)
        first.append(page);
    // Exactly pages 0 to 19, in order and without repeats.
    EXPECT_EQ(m_pages, first);
    EXPECT_TRUE(state.hasMore());
    EXPECT_TRUE(state.listFetched());
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.infoText(), QStringLiteral("Sprawdzono 21 faktur. Wybierz „Pobierz kolejne”, aby kontynuować."));
    EXPECT_EQ(m_invoices->rows().size(), 21);
    // Document 200 was listed 20 times but fetched once: 20 + 1 = 21.
    EXPECT_EQ(m_downloads, 21);

    m_pages.clear();
    runTask(state.downloadPeriod(true));
    // The continuation picks up at page 20 and ends at page 24, where hasMore is false.
    EXPECT_EQ(m_pages, (QList<int>{20, 21, 22, 23, 24}));
    EXPECT_FALSE(state.hasMore());
    EXPECT_EQ(state.infoText(),
              QStringLiteral("Pobrano cały wybrany okres. Sprawdzono płatności 26 faktur na podstawie XML. Brak "
                             "informacji o zapłacie nie oznacza potwierdzonej zaległości."));
    // Five new documents on top of the 21. Number 200 is not fetched again, because the
    // continuation is still the same run.
    EXPECT_EQ(m_downloads, 26);
    EXPECT_EQ(m_payments->bases().size(), 26);
    EXPECT_EQ(state.parsedDocuments().size(), 26);

    // A new run reads the archived XML again instead of downloading it.
    m_pageCount = 1;
    runTask(state.downloadPeriod(false));
    EXPECT_EQ(m_downloads, 26);
    // The count belongs to the new run: page 0's own document and number 200.
    EXPECT_EQ(state.rangeFetch()->checkedCount(), 2);
}

TEST_F(TestPurchaseDownload, AChipDropsTheRunAndTheNextStartsFromTheFirstWindow)
{
    PurchasesState& state = openWithClient();
    runTask(state.downloadPeriod(false));
    // Without an unfinished run there would be nothing for the chip to drop.
    ASSERT_TRUE(state.hasMore());
    state.selectMonths(2);
    EXPECT_FALSE(state.hasMore());
    EXPECT_FALSE(state.listFetched());
    EXPECT_FALSE(state.rangeFetch());
    m_pages.clear();
    // Asks to continue although the run is gone; the state then begins a new one instead of
    // refusing.
    runTask(state.downloadPeriod(true));
    // Two months are two windows; the run starts again at the first page of the first.
    EXPECT_EQ(m_pages.mid(0, 1), QList<int>{0});
}

TEST_F(TestPurchaseDownload, ATruncatedAnswerOrAnEmptyPageWithMoreEndTheRun)
{
    PurchasesState& state = openWithClient();
    m_truncated = true;
    runTask(state.downloadPeriod(false));
    EXPECT_EQ(state.errorText(),
              QStringLiteral("KSeF ograniczył wyniki. Zawęź okres pobierania; lista jest niepełna."));
    // The truncated reply did contain two invoices; none of them may be stored, as the list is
    // known to be incomplete.
    EXPECT_TRUE(m_invoices->rows().isEmpty());
    EXPECT_TRUE(state.hasMore());
    EXPECT_FALSE(state.busy());
}

TEST_F(TestPurchaseDownload, APageWithoutRowsThatAnnouncesMoreEndsTheRun)
{
    PurchasesState& state = openWithClient();
    // No rows but a promise of more: the run must stop here, since following that promise brings
    // it no further.
    m_server.responder = [this](const test::ReceivedRequest&) {
        return ScriptedReply{200, R"({"environment":"PROD","invoices":[],"hasMore":true})"};
    };
    runTask(state.downloadPeriod(false));
    EXPECT_EQ(state.errorText(), QStringLiteral("Nie można pobrać kolejnej strony KSeF. Zawęź okres."));
}

TEST_F(TestPurchaseDownload, APeriodTooLongKeepsTheLastRun)
{
    PurchasesState& state = openWithClient();
    m_pageCount = 1;
    runTask(state.downloadPeriod(false));
    // Holds the finished run with a shared pointer, because selecting another range removes it
    // from the state.
    const std::shared_ptr<PurchaseRangeFetch> last = state.rangeFetch();
    // Counted with both ends this is 30 + 31 + 31 + 2 = 94 days, one over the limit.
    state.selectRange(QDate(2024, 11, 1), QDate(2025, 2, 2));
    runTask(state.downloadPeriod(false));
    EXPECT_EQ(state.errorText(), QStringLiteral("Wybierz okres do 3 miesięcy (maksymalnie 93 dni)."));
    EXPECT_FALSE(state.rangeFetch());
    EXPECT_FALSE(state.monthsChip());
    // The end of the range covers the whole last day, up to 23:59:59 local time.
    EXPECT_EQ(state.periodTo(), *Instant::fromLocalFields(2025, 2, 2, 23, 59, 59));
    EXPECT_TRUE(last->isComplete());
}

TEST_F(TestPurchaseDownload, ARunStopsWhenAccessIsLost)
{
    PurchasesState& state = openWithClient();
    // Access goes while the server is answering, so the query was allowed but its reply arrives
    // too late to be stored.
    m_server.responder = [this](const test::ReceivedRequest& request) {
        m_access = false;
        return answer(json::parse(request.body));
    };
    runTask(state.downloadPeriod(false));
    EXPECT_EQ(state.errorText(), QStringLiteral("Pobieranie przerwane — dostęp do lakierni zmienił się."));
    EXPECT_TRUE(m_invoices->rows().isEmpty());
    m_pages.clear();
    runTask(state.downloadPeriod(true));
    // Without access a continuation must not send a single list query.
    EXPECT_TRUE(m_pages.isEmpty());
}

TEST_F(TestPurchaseDownload, ARateLimitEndsAManualRunWithItsText)
{
    PurchasesState& state = openWithClient();
    // The queued reply takes the place of the responder for the first request.
    m_server.enqueue(ScriptedReply{429, R"({"retryAfterSeconds":30})"});
    runTask(state.downloadPeriod(false));
    EXPECT_EQ(state.errorText(), QStringLiteral("KSeF ograniczył zapytania. Spróbuj po wskazanej przerwie."));
    // The run stays open, so the user can go on after the pause.
    EXPECT_TRUE(state.hasMore());
}

TEST_F(TestPurchaseDownload, AnInvoiceOfAnotherBuyerIsNeitherArchivedNorCounted)
{
    PurchasesState& state = openWithClient();
    m_pageCount = 1;
    // Only the XML downloads are replaced; list queries still go to answer.
    m_server.responder = [this](const test::ReceivedRequest& request) {
        const Json body = json::parse(request.body);
        if (json::qstr(body.at("action")) == u"download") {
            FaXmlFixture foreign;
            foreign.buyerNip = QStringLiteral("5261041727");
            return ScriptedReply{200, foreign.bytes(), "application/xml"};
        }
        return answer(body);
    };
    runTask(state.downloadPeriod(false));
    EXPECT_EQ(state.errorText(), QStringLiteral("NIP nabywcy faktury nie odpowiada wybranej lakierni."));
    // Both rows stay in the list, as the mismatch shows only in the XML. What must be missing is
    // the archived file and a payment basis taken from it.
    EXPECT_EQ(m_invoices->rows().size(), 2);
    EXPECT_FALSE(QFile::exists(m_invoices->xmlFile(numberOf(0))));
    EXPECT_TRUE(m_payments->bases().isEmpty());
}

} // namespace test_purchase_download
