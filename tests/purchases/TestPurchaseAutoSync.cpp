// The automatic download of received invoices against a scripted purchases endpoint: windows cut at the
// high-water mark, the gap between passes, the XML limit of a pass and its continuation, halved windows, rate limits
// and the switch; and the screen's check that runs a pass and never stays busy after one.

#include "PurchasesFixture.h"
#include "support/ScriptedHttpServer.h"
#include "support/ThrownMessage.h"

#include "backend/BackendClient.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseAutoSync.h"

#include <QDir>

using namespace tinctoria;
using test::FaXmlFixture;
using test::runTask;
using test::ScriptedReply;

namespace test_purchase_auto_sync {

// Runs PurchaseAutoSync, alone and inside PurchasesState, against a local HTTP server while the
// clock stands still until a test moves it. The fixture's responder splits requests by their
// action: a download is counted and gets a fixed XML, anything else is recorded and handed to the
// answer the test has scripted. A test usually switches the sync on from a chosen start, scripts
// the answer, runs a pass and reads back the cursor, the window, the message and the recorded
// pauses. The progress file in the invoice folder carries state from one sync object to another,
// so its content matters wherever a second object is loaded.
Instant utc(const char* text) { return *Instant::parseIso(QString::fromLatin1(text)); }

class TestPurchaseAutoSync : public test::PurchasesFixture {
protected:
    // The clock is pinned after the base set-up, so noon UTC on 5 May 2025 holds whatever the base
    // chose. The due times, window ends and refused starts below are worked out from that instant.
    void SetUp() override
    {
        PurchasesFixture::SetUp();
        Clock::setFixed(utc("2025-05-05T12:00:00.000Z"));
        // The answer is looked up at each request, so a test can script it after SetUp. It has to
        // be there before the first listing, because calling an empty std::function throws.
        m_server.responder = [this](const test::ReceivedRequest& request) {
            const Json body = json::parse(request.body);
            // The requested number is not looked at: each download gets the same document, so
            // tests count files and do not compare their contents.
            if (json::qstr(body.at("action")) == u"download") {
                ++m_downloads;
                return ScriptedReply{200, FaXmlFixture().bytes(), "application/xml"};
            }
            // Recorded before the answer is made, so a query that ends in a 429 counts as well.
            m_queries.append(body);
            return m_answer(body);
        };
        // The token callback returns a constant, so the client can send requests without anyone
        // signing in.
        m_client = std::make_shared<PurchaseQueryClient>(m_backend, purchasesFunctionPath(QStringLiteral("firma-1")),
                                                         [] { return std::optional<QString>(QStringLiteral("t")); });
    }

    PurchaseAutoSync::Pause recordingPause()
    {
        // Notes the length of the wait and finishes at once, so a pass with nine pauses takes no
        // real time. The lambda holds this, so a sync built with it must not run after the fixture
        // is gone.
        return [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            m_pauses.append(duration);
            co_return;
        };
    }

    std::shared_ptr<PurchaseAutoSync> enabledFrom(const char* start)
    {
        // Loading comes before switching on, so progress already in the file is in place when
        // setEnabled decides about the cursor. No listing is sent here; the queries a test counts
        // come from its own runs.
        auto sync = std::make_shared<PurchaseAutoSync>(m_invoices, m_client, recordingPause());
        runTask(sync->load());
        runTask(sync->setEnabled(true, utc(start)));
        return sync;
    }

    // An answer with `count` rows of new numbers.
    static ScriptedReply page(const char* hwm, int count, bool hasMore = false, bool truncated = false, int first = 0)
    {
        Json invoices = Json::array();
        // Numbers run from first to first + count - 1: a count of 12 gives numberOf(0) to
        // numberOf(11). Repeating the same answer therefore brings no new invoices.
        for (int i = 0; i < count; ++i)
            invoices.push_back(
                row(numberOf(first + i), QStringLiteral("2025-03-10"), QStringLiteral("100.00")).toJson());
        const Json answer = {{"environment", "PROD"},
                             {"invoices", invoices},
                             {"hasMore", hasMore},
                             {"isTruncated", truncated},
                             {"permanentStorageHwmDate", hwm}};
        return ScriptedReply{200, json::dump(answer)};
    }

    // What the purchases tab would hand the screen, with the client of the scripted endpoint.
    PurchasesState::Inputs screenInputs()
    {
        PurchasesState::Inputs inputs;
        inputs.invoices = m_invoices;
        inputs.payments = m_payments;
        inputs.client = m_client;
        inputs.pause = recordingPause();
        // Reads m_access at each call, so a later change of the flag is seen by a state that is
        // already built.
        inputs.hasAccess = [this] { return m_access; };
        return inputs;
    }

    static QString text(const Json& body, const char* key) { return json::qstr(body.at(key)); }
    static bool always() { return true; }

    // Declared before m_backend, whose initializer asks this server for its address; members are
    // initialized in the order of declaration.
    test::ScriptedHttpServer m_server;
    BackendClient m_backend{BackendSettings{m_server.baseUrl(), QStringLiteral("key")}};
    std::shared_ptr<PurchaseQueryClient> m_client;
    std::function<ScriptedReply(const Json&)> m_answer;
    QList<Json> m_queries;
    QList<std::chrono::milliseconds> m_pauses;
    int m_downloads = 0;
};

TEST_F(TestPurchaseAutoSync, TheFirstWindowIsThirtyDaysCutAtTheHighWaterMark)
{
    // Thirty days from 1 March end on 31 March. The mark in the answer, 20 March, lies before that
    // end, so the pass asks a second time with the mark as the end and moves the cursor there.
    auto sync = enabledFrom("2025-03-01T00:00:00.000Z");
    m_answer = [](const Json&) { return page("2025-03-20T00:00:00.000Z", 1); };

    runTask(sync->run(always));

    ASSERT_EQ(m_queries.size(), 2);
    EXPECT_EQ(text(m_queries[0], "dateType"), QStringLiteral("PermanentStorage"));
    EXPECT_EQ(text(m_queries[0], "from"), QStringLiteral("2025-03-01T00:00:00.000Z"));
    EXPECT_EQ(text(m_queries[0], "to"), QStringLiteral("2025-03-31T00:00:00.000Z"));
    // The rows of the first answer are not stored: the window is read again up to the mark.
    EXPECT_EQ(text(m_queries[1], "to"), QStringLiteral("2025-03-20T00:00:00.000Z"));
    // The single pause belongs to the repeated query. One XML file needs none, as ten files
    // elsewhere take nine.
    EXPECT_EQ(m_pauses, QList<std::chrono::milliseconds>{std::chrono::seconds(5)});
    EXPECT_EQ(sync->cursor()->toIso(), QStringLiteral("2025-03-20T00:00:00.000Z"));
    // A finished window leaves no end behind, unlike a halved one, whose end is kept for the next
    // pass.
    EXPECT_EQ(sync->windowTo(), std::nullopt);
    // The time of success is the clock's, not the mark's: the cursor stands in March while the
    // pass ran in May.
    EXPECT_EQ(sync->lastSuccess()->toIso(), QStringLiteral("2025-05-05T12:00:00.000Z"));
    EXPECT_EQ(sync->message(), QStringLiteral("Pobrano dostępne zakupy i XML do punktu HWM. Zakres dotyczy nabywcy "
                                              "(Podmiot 2), środowisko PROD."));
    // Both answers list the same number, so one row and one download also show that reading the
    // window twice duplicates nothing.
    EXPECT_EQ(m_invoices->rows().size(), 1);
    EXPECT_EQ(m_downloads, 1);
    EXPECT_FALSE(sync->running());

    // The progress is in the file.
    PurchaseAutoSync reread(m_invoices, m_client);
    runTask(reread.load());
    EXPECT_TRUE(reread.enabled());
    EXPECT_EQ(reread.cursor(), sync->cursor());
    EXPECT_EQ(reread.lastAttempt()->toIso(), QStringLiteral("2025-05-05T12:00:00.000Z"));
}

TEST_F(TestPurchaseAutoSync, APassIsDueFifteenMinutesAfterTheLastOne)
{
    auto sync = enabledFrom("2025-05-01T00:00:00.000Z");
    // The storage is complete up to the moment asked about.
    m_answer = [](const Json&) { return page(Clock::nowUtc().toUtc().toIso().toLatin1().constData(), 0); };
    // A sync that has never run has no gap to wait for.
    EXPECT_TRUE(sync->isDue());
    runTask(sync->run(always));
    // Thirty days from 1 May would reach past the present. One query is enough because the window
    // already ends at the current moment, which is also the mark in the answer.
    EXPECT_EQ(m_queries.size(), 1);
    // 14 * 60 + 59 is 899 seconds, one short of the 900 that make 15 minutes.
    Clock::advanceMicros((14 * 60 + 59) * 1'000'000LL);
    EXPECT_FALSE(sync->isDue());
    // run checks the gap itself, so a caller that does not ask isDue first still sends nothing too
    // early.
    runTask(sync->run(always));
    EXPECT_EQ(m_queries.size(), 1);
    // This second completes exactly 15 minutes, and the limit itself already counts as due.
    Clock::advanceMicros(1'000'000LL);
    EXPECT_TRUE(sync->isDue());
    runTask(sync->run(always));
    EXPECT_EQ(m_queries.size(), 2);
}

TEST_F(TestPurchaseAutoSync, TenXmlFilesAPassAndTheNextPassFetchesTheRest)
{
    auto sync = enabledFrom("2025-05-01T00:00:00.000Z");
    m_answer = [](const Json&) { return page("2025-05-05T12:00:00.000Z", 12); };

    runTask(sync->run(always));
    EXPECT_EQ(m_downloads, 10);
    EXPECT_EQ(sync->message(),
              QStringLiteral("Zapisano 10 XML. Kontynuacja po przerwie; postęp okresu nie został przesunięty."));
    // Two of the twelve invoices still lack their XML. Moving the cursor now would put them behind
    // it and they would not be listed again.
    EXPECT_EQ(sync->cursor()->toIso(), QStringLiteral("2025-05-01T00:00:00.000Z"));
    // The page is not counted as done either, so the next pass starts again with page 0.
    EXPECT_EQ(sync->nextPage(), 0);
    EXPECT_EQ(m_pauses.size(), 9);

    Clock::advanceMicros(15 * 60 * 1'000'000LL);
    runTask(sync->run(always));
    // The second pass gets the same twelve rows but downloads just the two missing files, 10 + 2.
    // With all the files on the device the cursor may move to the end of the window.
    EXPECT_EQ(m_downloads, 12);
    EXPECT_EQ(sync->cursor()->toIso(), QStringLiteral("2025-05-05T12:00:00.000Z"));
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(runTask(m_invoices->readXml(numberOf(i)))) << i;
}

TEST_F(TestPurchaseAutoSync, ATruncatedAnswerHalvesTheWindowUntilItIsAMillisecond)
{
    auto sync = enabledFrom("2025-03-01T00:00:00.000Z");
    m_answer = [](const Json&) { return page("2025-05-05T12:00:00.000Z", 0, true, true); };
    runTask(sync->run(always));
    // The window from 1 to 31 March is 30 days long; half of it is 15, which puts the new end at
    // 16 March. The start stays, so nothing in the second half is skipped.
    EXPECT_EQ(sync->windowTo()->toIso(), QStringLiteral("2025-03-16T00:00:00.000Z"));
    EXPECT_EQ(sync->cursor()->toIso(), QStringLiteral("2025-03-01T00:00:00.000Z"));
    EXPECT_EQ(sync->message(), QStringLiteral("KSeF ograniczył wyniki. Okres zostanie podzielony; jeżeli wiele "
                                              "dokumentów ma ten sam czas, potrzebny jest eksport zbiorczy MF. Postęp "
                                              "nie został przesunięty."));

    // A window of one millisecond stays as it is.
    auto tiny = std::make_shared<PurchaseAutoSync>(m_invoices, m_client, recordingPause());
    // The progress is written by hand to get a window of one millisecond. The scope must be that
    // of the store or load refuses the file, and with no earlier attempt in it the pass is due
    // although the clock has not moved.
    QFile file(tiny->file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(R"({"scope":")") + m_invoices->scopeKey().toLatin1()
               + R"(","environment":"PROD","enabled":true,"cursor":"2025-03-01T00:00:00.000Z",)"
                 R"("windowTo":"2025-03-01T00:00:00.001Z","nextPage":0})");
    // Closed before loading, so the buffered bytes are in the file when it is read.
    file.close();
    runTask(tiny->load());
    runTask(tiny->run(always));
    // Half of one millisecond rounds down to an empty window, so the end is left alone and the
    // message tells the user what to do instead.
    EXPECT_EQ(tiny->windowTo()->toIso(), QStringLiteral("2025-03-01T00:00:00.001Z"));
    EXPECT_TRUE(tiny->message()->startsWith(QStringLiteral("KSeF ograniczył wyniki.")));
}

TEST_F(TestPurchaseAutoSync, ARateLimitWaitsAtLeastFifteenMinutes)
{
    // A wait of 60 seconds is raised to the 15-minute minimum, which gives 12:15. A wait of 7200
    // seconds is longer than that and is kept, which gives 14:00.
    const QList<std::pair<int, const char*>> cases{{60, "2025-05-05T12:15:00.000Z"},
                                                   {7200, "2025-05-05T14:00:00.000Z"}};
    for (const auto& [wait, until] : cases) {
        SCOPED_TRACE(wait);
        auto sync = enabledFrom("2025-05-01T00:00:00.000Z");
        m_answer = [wait](const Json&) { return ScriptedReply{429, json::dump(Json{{"retryAfterSeconds", wait}})}; };
        runTask(sync->run(always));
        EXPECT_EQ(sync->retryAfter()->toIso(), QString::fromLatin1(until));
        EXPECT_TRUE(sync->message()->startsWith(QStringLiteral("KSeF ograniczył zapytania. Następna próba po ")));
        EXPECT_TRUE(sync->message()->endsWith(QStringLiteral(". Postęp zachowany.")));
        EXPECT_FALSE(sync->running());
        Clock::advanceMicros(15 * 60 * 1'000'000LL);
        // The clock now shows 12:15: the raised wait is just over, while the two-hour one has 1
        // hour 45 minutes left.
        EXPECT_EQ(sync->isDue(), wait == 60);
        // The next case needs the same starting instant and no progress file, since load would
        // bring back what this case saved.
        Clock::setFixed(utc("2025-05-05T12:00:00.000Z"));
        QFile::remove(sync->file());
    }
}

TEST_F(TestPurchaseAutoSync, TheSwitchRefusesAStartInTheFutureOrBefore2025AndKeepsTheFirstCursor)
{
    auto sync = std::make_shared<PurchaseAutoSync>(m_invoices, m_client, recordingPause());
    // The first start is half a day after the pinned clock. The second is noon UTC, 13:00 in
    // Poland, so it falls in 2024 by either reckoning.
    for (const char* start : {"2025-05-06T00:00:00.000Z", "2024-12-31T12:00:00.000Z"}) {
        EXPECT_EQ(test::thrownMessage([&] { runTask(sync->setEnabled(true, utc(start))); }),
                  QStringLiteral("Sprawdź początek pobierania."));
    }
    EXPECT_FALSE(sync->enabled());
    EXPECT_EQ(sync->cursor(), std::nullopt);
    // A refused start leaves nothing behind, neither a cursor in memory nor a file on disk.
    EXPECT_FALSE(QFile::exists(sync->file()));

    runTask(sync->setEnabled(true, utc("2025-04-01T00:00:00.000Z")));
    runTask(sync->setEnabled(false, utc("2025-04-01T00:00:00.000Z")));
    // Switching on again with a later start keeps the cursor at 1 April. Taking 1 May would pass
    // over the April invoices that have not been read yet.
    runTask(sync->setEnabled(true, utc("2025-05-01T00:00:00.000Z")));
    EXPECT_TRUE(sync->enabled());
    EXPECT_EQ(sync->cursor()->toIso(), QStringLiteral("2025-04-01T00:00:00.000Z"));
}

TEST_F(TestPurchaseAutoSync, AFileOfAnotherWorkshopOrAnImpossiblePageIsRefused)
{
    auto sync = std::make_shared<PurchaseAutoSync>(m_invoices, m_client);
    // The second file carries the right scope, so its refusal can come from the page number alone.
    const QList<std::pair<QByteArray, QString>> cases{
        {R"({"scope":"other","environment":"PROD","enabled":true,"nextPage":0})",
         QStringLiteral("Postęp pobierania należy do innej lakierni.")},
        {R"({"scope":")" + m_invoices->scopeKey().toLatin1() + R"(","environment":"PROD","nextPage":1000})",
         QStringLiteral("Niepoprawny punkt strony pobierania.")}};
    for (const auto& [bytes, message] : cases) {
        // Nothing has been saved yet, so the folder may not exist and opening the file would fail.
        QDir().mkpath(m_invoices->folder());
        QFile file(sync->file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_EQ(test::thrownMessage([&] { runTask(sync->load()); }), message);
    }
}

TEST_F(TestPurchaseAutoSync, TheScreensCheckClearsBusyEvenWhenTheWaitCannotBeSaved)
{
    auto sync = enabledFrom("2025-05-01T00:00:00.000Z");
    // A directory with something in it takes the place of the temporary file, so it can be neither
    // opened for writing nor removed as an empty one. It is made during the answer, because
    // switching the sync on has to save its progress first.
    const QString blocked = sync->file() + QStringLiteral(".tmp");
    m_answer = [blocked](const Json&) {
        // The answer arrives and the progress file can no longer be written.
        QDir().mkpath(blocked + QStringLiteral("/x"));
        return ScriptedReply{429, json::dump(Json{{"retryAfterSeconds", 60}})};
    };
    m_state = std::make_unique<PurchasesState>(screenInputs());

    // loadStores runs a pass of its own when one is due; the query counted below comes from it.
    runTask(m_state->loadStores());

    ASSERT_EQ(m_queries.size(), 1);
    EXPECT_FALSE(m_state->busy());
    EXPECT_FALSE(m_state->autoSync()->running());
    // The user sees the general failure, not the rate limit, because the error that ended the pass
    // was the failed save.
    EXPECT_EQ(m_state->errorText(), QStringLiteral("Nie odczytano faktur. Sprawdź połączenie i spróbuj ponownie."));
    // The next check finds the pass not due yet and starts nothing.
    runTask(m_state->autoDownloadTick());
    EXPECT_EQ(m_queries.size(), 1);
    EXPECT_FALSE(m_state->busy());
}

TEST_F(TestPurchaseAutoSync, TheScreenRunsAPassOnlyWhileItIsInView)
{
    auto sync = enabledFrom("2025-05-01T00:00:00.000Z");
    m_answer = [](const Json&) { return page("2025-05-05T12:00:00.000Z", 2); };
    m_state = std::make_unique<PurchasesState>(screenInputs());
    // Set before the stores are loaded, since loading would otherwise start the pass at once.
    m_state->setActive(false);
    runTask(m_state->loadStores());
    EXPECT_TRUE(m_queries.isEmpty());

    m_state->setActive(true);
    runTask(m_state->autoDownloadTick());
    // Loading out of view used up no attempt, so the first tick in view finds the pass due without
    // the clock moving.
    EXPECT_EQ(m_queries.size(), 1);
    EXPECT_EQ(m_invoices->rows().size(), 2);
    // What arrived is derived at once: its terms are known without opening it.
    EXPECT_EQ(m_state->parsedDocuments().size(), 2);
    EXPECT_FALSE(m_state->busy());
}

} // namespace test_purchase_auto_sync
