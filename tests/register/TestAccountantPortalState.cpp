// The accountant's portal without a screen: which answers of the documents call it shows, how it pages, the texts
// of its cards, and the PDF save after the access is checked again. The server is a scripted one.

#include "support/AccountantFixtures.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "register/accountant/AccountantPortalHost.h"
#include "register/accountant/AccountantPortalState.h"

#include <memory>

namespace tinctoria {
namespace {

using test::issuedInvoice;
using test::portalDocument;
using test::portalPage;
using test::ReceivedRequest;
using test::ScriptedHttpServer;
using test::ScriptedReply;

// Runs AccountantPortalState against queued HTTP replies and a host that answers its dialogs at
// once, with the clock held at 15 June 2026. A test queues replies in the order the state will ask
// for them, runs one of its tasks to the end, then compares the list, the message and the recorded
// requests. Choosing a company or a period leads to a documents read; saving a PDF asks for the
// granted companies first, then draws the document, then offers it to the host. A failed read and
// a failed save both empty the list but leave different texts.
const QString readFailed =
    QStringLiteral("Nie odczytano dokumentów. Sprawdź połączenie, termin i uprawnienie przyznane przez właściciela.");
// A revoked access, a failed call and an unreadable document all end in this one text, so how far
// a save got has to be seen from the host's offers and the count of builds.
const QString saveFailed = QStringLiteral("Nie zapisano dokumentu. Odśwież dostęp.");

// Stands in for the period picker and the save dialog: a test sets the answer beforehand and
// afterwards reads what the state asked for.
class FakePortalHost : public AccountantPortalHost {
public:
    QCoro::Task<std::optional<DateRange>> pickPeriod(QDate first, DateRange initial, QDate last) override
    {
        // Each question overwrites the one before, so a test sees the latest only.
        asked = {first, initial, last};
        // The answer is copied out, so a period set once also answers later calls until the test
        // changes it.
        const std::optional<DateRange> answer = period;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> offerPdf(QByteArray pdf, QString suggestedName) override
    {
        // Offers pile up, so the size of the list tells how many times the state got as far as the
        // save dialog.
        offered.append({std::move(pdf), std::move(suggestedName)});
        const std::optional<QString> answer = savedPath;
        co_return answer;
    }

    // Empty means the picker was dismissed, which is the answer unless a test sets a period.
    std::optional<DateRange> period;
    std::tuple<QDate, DateRange, QDate> asked;
    QList<std::pair<QByteArray, QString>> offered;
    // Resetting this plays a cancelled dialog. Nothing is written to the path; it is only the
    // answer handed back.
    std::optional<QString> savedPath = QStringLiteral("/tmp/faktura.pdf");
};

// Builds count documents numbered from first, so pages with ranges that do not overlap have
// distinct ids. pageOf(150, 3) gives doc-150 to doc-152, with the numbers FV/0150/06/2026 to
// FV/0152/06/2026.
QList<Json> pageOf(int first, int count)
{
    QList<Json> page;
    for (int i = first; i < first + count; ++i)
        page.append(portalDocument(issuedInvoice(QStringLiteral("doc-%1").arg(i),
                                                 QStringLiteral("FV/%1/06/2026").arg(i, 4, 10, QLatin1Char('0')),
                                                 QStringLiteral("2026-06-02"))));
    return page;
}

class TestAccountantPortalState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is held before the state is built, because the period it starts with ends
        // today; on the real date the expected days would move.
        Clock::setFixed(Instant::fromLocalFields(2026, 6, 15, 10, 0));
        m_backend = std::make_unique<BackendClient>(BackendSettings{m_server.baseUrl(), QStringLiteral("klucz")});
        m_state = std::make_unique<AccountantPortalState>(
            *m_backend,
            QList<Json>{test::grantedCompany(QStringLiteral("firma-a"), QStringLiteral("Lakiernia A"),
                                             QStringLiteral("2026-12-31")),
                        test::grantedCompany(QStringLiteral("firma-b"), QStringLiteral("Lakiernia B"),
                                             QStringLiteral("2026-07-01"))},
            [this](Invoice document) -> QCoro::Task<QByteArray> {
                // Counting the builds shows whether a refused save still drew a PDF, and the
                // number in the bytes shows which document was drawn.
                ++m_pdfBuilds;
                co_return "%PDF-1.7 " + document.number.toUtf8();
            });
        m_state->setHost(&m_host);
    }
    // The held time is static, so left in place it would reach the tests that run later in the
    // same process.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // Picks the documents calls out of all the requests, in the order they arrived, and leaves out
    // others such as the check of the granted companies.
    QList<Json> sentDocumentCalls() const
    {
        QList<Json> out;
        for (const ReceivedRequest& request : m_server.received()) {
            if (request.target == "/rest/v1/rpc/invoice_accountant_documents")
                out.append(json::parse(request.body));
        }
        return out;
    }

    ScriptedHttpServer m_server;
    std::unique_ptr<BackendClient> m_backend;
    FakePortalHost m_host;
    int m_pdfBuilds = 0;
    // Declared last so that it is destroyed first: it was given the backend, a pointer to the host
    // and a builder that writes to m_pdfBuilds.
    std::unique_ptr<AccountantPortalState> m_state;
};

TEST_F(TestAccountantPortalState, StartsWithNoCompanyAndThisMonthAndReadsNothing)
{
    EXPECT_EQ(m_state->selectedCompany(), std::nullopt);
    // The period runs from the first of the month to today, not to the end of the month.
    EXPECT_EQ(m_state->period(), (DateRange{QDate(2026, 6, 1), QDate(2026, 6, 15)}));
    // Without a company the load ends without a request, so no reply is queued for it.
    test::runTask(m_state->loadDocuments());
    EXPECT_TRUE(m_server.received().isEmpty());
}

TEST_F(TestAccountantPortalState, PagesFollowOneAnotherUntilNoMore)
{
    // Four replies for four reads: the choice of the company takes the first and the loop takes
    // the other three, 50 + 50 + 50 + 3 = 153 documents.
    m_server.enqueue({200, portalPage(pageOf(0, 50), true)});
    m_server.enqueue({200, portalPage(pageOf(50, 50), true)});
    m_server.enqueue({200, portalPage(pageOf(100, 50), true)});
    m_server.enqueue({200, portalPage(pageOf(150, 3), false)});
    test::runTask(m_state->selectCompany(QStringLiteral("firma-a")));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_state->hasMore());
        // True asks for the next page and adds it to the list instead of replacing it.
        test::runTask(m_state->loadDocuments(true));
    }

    const QList<Json> calls = sentDocumentCalls();
    ASSERT_EQ(calls.size(), 4);
    // The whole body is compared, so a field too many fails as well as a wrong one.
    EXPECT_EQ(calls[0],
              (Json{{"c", "firma-a"}, {"from_day", "2026-06-01"}, {"to_day", "2026-06-15"}, {"page_number", 0}}));
    EXPECT_EQ(calls[3].at("page_number"), 3);
    EXPECT_EQ(m_state->documents().size(), 153);
    EXPECT_FALSE(m_state->hasMore());
    // The counter moves on after the last page too: pages 0 to 3 were read, so it stands at 4
    // although there is nothing more to ask for.
    EXPECT_EQ(m_state->nextPage(), 4);
    EXPECT_EQ(AccountantPortalState::documentNumber(m_state->documents().last()), QStringLiteral("FV/0152/06/2026"));

    // A fresh read starts again from the first page with the list emptied.
    m_server.enqueue({200, portalPage(pageOf(0, 2), false)});
    // Two documents afterwards, not 155, show that the list was replaced.
    test::runTask(m_state->loadDocuments(false));
    EXPECT_EQ(sentDocumentCalls().last().at("page_number"), 0);
    EXPECT_EQ(m_state->documents().size(), 2);
}

TEST_F(TestAccountantPortalState, ChangingTheCompanyEmptiesTheListBeforeTheNewRead)
{
    m_server.enqueue({200, portalPage(pageOf(0, 5), false)});
    test::runTask(m_state->selectCompany(QStringLiteral("firma-a")));
    ASSERT_EQ(m_state->documents().size(), 5);
    // Minus one can't be a size, so it tells a responder that never ran from a list that was
    // empty.
    qsizetype shownWhenAsked = -1;
    // The responder looks at the list while the request is waiting for its answer, which is the
    // moment when the first company's documents could still be shown under the second one's name.
    m_server.responder = [&](const ReceivedRequest&) {
        shownWhenAsked = m_state->documents().size();
        return ScriptedReply{200, portalPage(pageOf(0, 1), false)};
    };
    test::runTask(m_state->selectCompany(QStringLiteral("firma-b")));
    EXPECT_EQ(shownWhenAsked, 0);
    EXPECT_EQ(sentDocumentCalls().last().at("c"), "firma-b");
    EXPECT_EQ(m_state->documents().size(), 1);
}

// One answer that has to be refused. The status stays 200 unless a row sets it, so such a row
// fails by its body alone. The name becomes part of the test's name, where gtest takes only
// letters, digits and underscores.
struct AnswerCase {
    const char* name;
    QByteArray body;
    int status = 200;
};
// gtest finds this by argument lookup and prints the row's name; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const AnswerCase& row, std::ostream* os) { *os << row.name; }

class TestAccountantPortalAnswers : public TestAccountantPortalState,
                                    public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TestAccountantPortalAnswers, AnythingButTestStatusesWithProductionOffIsAFailedRead)
{
    // A good page with more to come is read first, so that the failure has a list and a flag to
    // clear.
    m_server.enqueue({200, portalPage(pageOf(0, 3), true)});
    test::runTask(m_state->selectCompany(QStringLiteral("firma-a")));
    ASSERT_EQ(m_state->documents().size(), 3);
    m_server.enqueue({GetParam().status, GetParam().body});
    // The bad answer comes to a read that appends, and still the three documents of the earlier
    // page go as well.
    test::runTask(m_state->loadDocuments(true));
    EXPECT_EQ(m_state->message(), readFailed);
    EXPECT_TRUE(m_state->documents().isEmpty());
    EXPECT_FALSE(m_state->hasMore());
    EXPECT_FALSE(m_state->loading());
}

// A flag that is missing, or is 0 instead of false, counts as a failure, so it must not be read
// with false as its default. In the same way a missing list is not an empty one.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAccountantPortalAnswers,
    ::testing::Values(
        AnswerCase{"production", portalPage(pageOf(0, 1), false, "PROD")},
        AnswerCase{"productionEnabled", portalPage(pageOf(0, 1), false, "TEST", true)},
        AnswerCase{"productionEnabledMissing", R"({"environment":"TEST","documents":[],"hasMore":false})"},
        AnswerCase{"productionEnabledNotABoolean",
                   R"({"environment":"TEST","productionEnabled":0,"documents":[],"hasMore":false})"},
        AnswerCase{"noDocumentsList", R"({"environment":"TEST","productionEnabled":false,"hasMore":false})"},
        AnswerCase{"aDocumentThatIsNoObject",
                   R"({"environment":"TEST","productionEnabled":false,"documents":[1],"hasMore":false})"},
        AnswerCase{"notAnObject", "[]"},
        AnswerCase{"refused", R"({"code":"42501","message":"Brak aktywnego dostępu"})", 403}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(TestAccountantPortalState, CardsShowTheNumberDateBuyerAndTestState)
{
    Invoice invoice =
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0007/06/2026"), QStringLiteral("2026-06-03"));
    struct Case {
        std::optional<QString> state;
        QString shown;
    };
    // A state the portal does not know, like the last one, is shown as needing a check and never
    // as accepted.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("brak potwierdzenia")},
        {QStringLiteral("accepted"), QStringLiteral("Przyjęta")},
        {QStringLiteral("rejected"), QStringLiteral("Odrzucona")},
        {QStringLiteral("not_sent"), QStringLiteral("Niewysłana")},
        {QStringLiteral("cosinnego"), QStringLiteral("Wymaga sprawdzenia")},
    };
    for (const Case& c : cases) {
        const Json document = portalDocument(invoice, c.state);
        EXPECT_EQ(AccountantPortalState::documentNumber(document), QStringLiteral("FV/0007/06/2026"));
        EXPECT_EQ(AccountantPortalState::documentDetails(document),
                  QStringLiteral("2026-06-03 · Klient Sp. z o.o.\nKSeF TEST: ") + c.shown);
    }
    // Here the ksef object is present but holds no state, which has to read the same as no
    // confirmation.
    Json withoutState = portalDocument(invoice);
    withoutState["ksef"] = Json::object();
    EXPECT_TRUE(AccountantPortalState::documentDetails(withoutState).endsWith(u"KSeF TEST: brak potwierdzenia"));
    EXPECT_EQ(AccountantPortalState::companyItemText(m_state->companies().first()),
              QStringLiteral("Lakiernia A · do 2026-12-31"));
}

TEST_F(TestAccountantPortalState, APdfIsSavedUnderASafeNameOnlyWhileTheAccessHolds)
{
    m_server.enqueue({200, portalPage(pageOf(0, 2), false)});
    test::runTask(m_state->selectCompany(QStringLiteral("firma-a")));

    // The id comes from the server: whatever it holds, the suggested name stays one plain file name.
    Invoice hostile =
        issuedInvoice(QStringLiteral("../../etc/x y"), QStringLiteral("FV/0009/06/2026"), QStringLiteral("2026-06-04"));
    m_server.enqueue({200, R"([{"company":"firma-a","name":"Lakiernia A","validUntil":"2026-12-31"}])"});
    // This document is not among the two listed: the save works on the one it is given and does
    // not look it up in the list.
    test::runTask(m_state->savePdfPreview(portalDocument(hostile)));
    ASSERT_EQ(m_host.offered.size(), 1);
    // Each dot, slash and space turns into an underscore: the six characters of "../../" give six,
    // then "etc", and "/x y" becomes "_x_y".
    EXPECT_EQ(m_host.offered[0].second, QStringLiteral("faktura-______etc_x_y.pdf"));
    EXPECT_EQ(m_host.offered[0].first, QByteArray("%PDF-1.7 FV/0009/06/2026"));
    EXPECT_EQ(m_state->message(), std::nullopt);
    EXPECT_EQ(m_state->documents().size(), 2);

    // A cancelled save dialog is no failure.
    m_host.savedPath.reset();
    m_server.enqueue({200, R"([{"company":"firma-a","name":"Lakiernia A","validUntil":"2026-12-31"}])"});
    test::runTask(m_state->savePdfPreview(m_state->documents().first()));
    EXPECT_EQ(m_host.offered.size(), 2);
    EXPECT_EQ(m_state->message(), std::nullopt);
    EXPECT_EQ(m_state->documents().size(), 2);

    // Revoked meanwhile: the company is gone from the granted ones.
    m_server.enqueue({200, R"([{"company":"firma-b","name":"Lakiernia B","validUntil":"2026-07-01"}])"});
    test::runTask(m_state->savePdfPreview(m_state->documents().first()));
    EXPECT_EQ(m_host.offered.size(), 2);
    // Three saves but two builds, as the access check comes before the drawing.
    EXPECT_EQ(m_pdfBuilds, 2) << "no PDF is drawn for a revoked access";
    EXPECT_EQ(m_state->message(), saveFailed);
    // Losing the access also takes away the documents already shown.
    EXPECT_TRUE(m_state->documents().isEmpty());
    EXPECT_FALSE(m_state->loading());
}

TEST_F(TestAccountantPortalState, EveryFailureOfTheSaveShowsTheOneText)
{
    struct Case {
        const char* name;
        ScriptedReply companies;
        Json document;
    };
    ScriptedReply dropped;
    dropped.drop = true;
    // This answer passes the access check, so the last two cases fail on the document itself.
    const QByteArray granted = R"([{"company":"firma-a","name":"A","validUntil":"2026-12-31"}])";
    const Case cases[] = {
        {"companiesCallFailed", {500, R"({"message":"x"})"}, pageOf(0, 1).first()},
        {"noConnection", dropped, pageOf(0, 1).first()},
        {"noInvoiceInTheDocument", {200, granted}, Json{{"ksef", {{"state", "accepted"}}}}},
        {"anInvoiceThatDoesNotRead", {200, granted}, Json{{"invoice", {{"id", 5}}}}},
    };
    for (const Case& c : cases) {
        // The failure before has emptied the list, so each round fills it again; choosing the same
        // company once more does read anew.
        m_server.enqueue({200, portalPage(pageOf(0, 1), false)});
        test::runTask(m_state->selectCompany(QStringLiteral("firma-a")));
        ASSERT_EQ(m_state->documents().size(), 1) << c.name;
        m_server.enqueue(c.companies);
        test::runTask(m_state->savePdfPreview(c.document));
        EXPECT_EQ(m_state->message(), saveFailed) << c.name;
        EXPECT_TRUE(m_state->documents().isEmpty()) << c.name;
    }
    EXPECT_TRUE(m_host.offered.isEmpty());
}

TEST_F(TestAccountantPortalState, APickedPeriodIsReadFromItsFirstPage)
{
    m_server.enqueue({200, portalPage(pageOf(0, 1), false)});
    test::runTask(m_state->selectCompany(QStringLiteral("firma-a")));
    m_host.period = DateRange{QDate(2026, 1, 1), QDate(2026, 3, 31)};
    m_server.enqueue({200, portalPage(pageOf(0, 4), false)});
    test::runTask(m_state->choosePeriod());
    // The picker gets the earliest day allowed, the period shown now and today as the latest day.
    EXPECT_EQ(m_host.asked,
              std::make_tuple(QDate(2020, 1, 1), DateRange{QDate(2026, 6, 1), QDate(2026, 6, 15)}, QDate(2026, 6, 15)));
    EXPECT_EQ(sentDocumentCalls().last(),
              (Json{{"c", "firma-a"}, {"from_day", "2026-01-01"}, {"to_day", "2026-03-31"}, {"page_number", 0}}));
    // Four and not five: the new period replaces the document of the old one.
    EXPECT_EQ(m_state->documents().size(), 4);

    m_host.period.reset();
    const qsizetype calls = sentDocumentCalls().size();
    test::runTask(m_state->choosePeriod());
    EXPECT_EQ(sentDocumentCalls().size(), calls) << "a dismissed picker reads nothing";
}

} // namespace
} // namespace tinctoria
