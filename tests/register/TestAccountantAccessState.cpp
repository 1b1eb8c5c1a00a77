// The owner's grants of accountant access, without a screen: what is read and sent for each change, what the
// confirmation says, the end day and its picker, and the texts of failed reads and refused changes. The server is
// a scripted one, so each test sees exactly what the state asked.

#include "support/AccountantFixtures.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "register/accountant/AccountantAccessHost.h"
#include "register/accountant/AccountantAccessState.h"

#include <QUrlQuery>

#include <memory>

namespace tinctoria {
namespace {

using test::ReceivedRequest;
using test::ScriptedHttpServer;
using test::ScriptedReply;
using test::twoGrants;

// Plays the screen's part. It records what each question showed and answers at once from fields
// the test sets beforehand, so a whole change or day pick runs to its end within one runTask.
class FakeAccessHost : public AccountantAccessHost {
public:
    QCoro::Task<bool> confirmAccessChange(QString title, QString content) override
    {
        titles.append(title);
        contents.append(content);
        const bool answer = confirm;
        co_return answer;
    }
    QCoro::Task<std::optional<QDate>> pickUntilDay(QDate first, QDate initial, QDate last) override
    {
        asked = {first, initial, last};
        const std::optional<QDate> answer = pick;
        co_return answer;
    }

    bool confirm = true;
    // Empty stands for a dismissed picker, which is also the default.
    std::optional<QDate> pick;
    QStringList titles;
    QStringList contents;
    // Holds the bounds of the latest picker call only, as each call overwrites it, while titles
    // and contents grow with every question.
    std::tuple<QDate, QDate, QDate> asked;
};

class TestAccountantAccessState : public ::testing::Test {
protected:
    // The clock is fixed before the state is built, so "now" is the same moment whether the state
    // reads it at construction or later. The expected days follow from it: 2026-06-15 plus 90 days
    // is 2026-09-13.
    void SetUp() override
    {
        // 2026-06-15 10:00 local time.
        Clock::setFixed(Instant::fromLocalFields(2026, 6, 15, 10, 0));
        m_backend = std::make_unique<BackendClient>(BackendSettings{m_server.baseUrl(), QStringLiteral("klucz")});
        // Ownership is passed as a callback over m_owner and not as a value, so a test can take
        // the access away in the middle of a read or a confirmation and the state sees it the next
        // time it asks.
        m_state =
            std::make_unique<AccountantAccessState>(*m_backend, QStringLiteral("firma-1"), [this] { return m_owner; });
        m_state->setHost(&m_host);
    }
    // The fixed time is global to the process, so later tests would run in June 2026 if it were
    // left set.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // Picks requests by the start of their target and keeps the order of arrival. A prefix is
    // enough to match reads, whose path is followed by a query string.
    QList<ReceivedRequest> requestsTo(const QByteArray& prefix) const
    {
        QList<ReceivedRequest> out;
        for (const ReceivedRequest& request : m_server.received()) {
            if (request.target.startsWith(prefix))
                out.append(request);
        }
        return out;
    }

    ScriptedHttpServer m_server;
    std::unique_ptr<BackendClient> m_backend;
    FakeAccessHost m_host;
    bool m_owner = true;
    // Declared last so that it is destroyed first: it was given the backend, the host's address
    // and a callback reading m_owner, all of which have to outlive it.
    std::unique_ptr<AccountantAccessState> m_state;
};

TEST_F(TestAccountantAccessState, ReadsTheCompanysGrantsInTheServersOrder)
{
    m_server.enqueue({200, twoGrants});
    test::runTask(m_state->loadGrants());

    ASSERT_EQ(m_server.received().size(), 1);
    // The target is parsed and its values decoded, so the checks hold whether or not the commas in
    // "select" were percent-encoded.
    const QUrlQuery query(QUrl(QString::fromLatin1(m_server.received()[0].target)));
    EXPECT_TRUE(m_server.received()[0].target.startsWith("/rest/v1/invoice_accountant_grants?"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("select"), QUrl::FullyDecoded),
              QStringLiteral("email,valid_until,revoked_at"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("company_id"), QUrl::FullyDecoded), QStringLiteral("eq.firma-1"));
    // No sorting is asked for, so the list keeps whatever order the reply has. The checks below
    // rely on the valid grant coming first and the revoked one second.
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("order")));
    ASSERT_EQ(m_state->grants().size(), 2);
    EXPECT_EQ(AccountantAccessState::grantEmail(m_state->grants()[0]), QStringLiteral("ksiegowa@biuro.pl"));
    EXPECT_EQ(AccountantAccessState::grantLine(m_state->grants()[0]), QStringLiteral("Do 2026-09-30 · przyznany"));
    EXPECT_FALSE(AccountantAccessState::isRevoked(m_state->grants()[0]));
    EXPECT_EQ(AccountantAccessState::grantLine(m_state->grants()[1]), QStringLiteral("Do 2026-03-31 · cofnięty"));
    EXPECT_TRUE(AccountantAccessState::isRevoked(m_state->grants()[1]));
    EXPECT_EQ(m_state->message(), std::nullopt);
}

TEST_F(TestAccountantAccessState, NoGrantsIsAnEmptyListWithoutAMessage)
{
    m_server.enqueue({200, "[]"});
    test::runTask(m_state->loadGrants());
    EXPECT_TRUE(m_state->grants().isEmpty());
    EXPECT_EQ(m_state->message(), std::nullopt);
}

TEST_F(TestAccountantAccessState, AFailedReadKeepsTheListAndSaysSo)
{
    m_server.enqueue({200, twoGrants});
    test::runTask(m_state->loadGrants());
    // The first read filled the list. This one loses its connection, and a failure may set the
    // message but must not empty what is already shown.
    ScriptedReply dropped;
    dropped.drop = true;
    m_server.enqueue(dropped);
    test::runTask(m_state->loadGrants());

    EXPECT_EQ(m_state->grants().size(), 2);
    EXPECT_EQ(m_state->message(), QStringLiteral("Nie odczytano dostępów księgowości."));
}

TEST_F(TestAccountantAccessState, WithoutTheOwnersAccessNothingIsReadOrSent)
{
    m_owner = false;
    test::runTask(m_state->loadGrants());
    test::runTask(m_state->setAccess(QStringLiteral("ksiegowa@biuro.pl"), true, m_state->endDay()));
    // The second check matters as much as the first: ownership is tested before the question, so
    // the owner's absence gives no confirmation either.
    EXPECT_TRUE(m_server.received().isEmpty());
    EXPECT_TRUE(m_host.titles.isEmpty());
}

TEST_F(TestAccountantAccessState, AReadThatEndsAfterTheOwnerLeftIsDropped)
{
    // The responder runs while the request is under way, so the owner check passes when the read
    // starts and fails when its answer arrives. The reply is a good one with two grants, and an
    // empty list proves that the check is repeated before storing.
    m_server.responder = [this](const ReceivedRequest&) {
        m_owner = false;
        return ScriptedReply{200, twoGrants};
    };
    test::runTask(m_state->loadGrants());
    EXPECT_TRUE(m_state->grants().isEmpty());
}

TEST_F(TestAccountantAccessState, TheEndDayStartsNinetyDaysOnAndIsPickedWithinAYear)
{
    // Cut to 16 characters, the text ends at the minutes, so seconds and offset are not compared.
    // The time of day, 10:00, is carried over to the ninetieth day.
    EXPECT_EQ(m_state->endDay().toIso().left(16), QStringLiteral("2026-09-13T10:00"));
    m_host.pick = QDate(2027, 1, 31);
    test::runTask(m_state->chooseUntilDay());
    // The picker is offered today as the first day, the current end day as the initial one, and
    // 366 days from today as the last.
    EXPECT_EQ(m_host.asked, std::make_tuple(QDate(2026, 6, 15), QDate(2026, 9, 13), QDate(2027, 6, 16)));
    EXPECT_EQ(m_state->endDay().toDateTime().date(), QDate(2027, 1, 31));

    m_host.pick.reset();
    test::runTask(m_state->chooseUntilDay());
    EXPECT_EQ(m_state->endDay().toDateTime().date(), QDate(2027, 1, 31)) << "a dismissed picker keeps the day";
}

TEST_F(TestAccountantAccessState, AGrantSendsTheTrimmedAddressAndConfirmsItAsTyped)
{
    // Replies are used in the order queued: the first answers the change, the second the list read
    // that follows it.
    m_server.enqueue({200, "null"});
    m_server.enqueue({200, twoGrants});
    test::runTask(m_state->setAccess(QStringLiteral(" ksiegowa@biuro.pl "), true, m_state->endDay()));

    ASSERT_EQ(m_host.titles, QStringList{QStringLiteral("Udostępnić faktury księgowości?")});
    // The spaces around the address stay in the question but are gone from the request body below.
    EXPECT_EQ(m_host.contents.first(),
              QStringLiteral(" ksiegowa@biuro.pl \nOdczyt wystawionych faktur i podgląd PDF do 2026-09-13. Bez "
                             "uprawnień do pozostałych modułów. Konto musi już istnieć i mieć potwierdzony e-mail. "
                             "Wiadomość nie zostanie wysłana automatycznie."));
    const QList<ReceivedRequest> sent = requestsTo("/rest/v1/rpc/invoice_accountant_manage");
    ASSERT_EQ(sent.size(), 1);
    const Json body = json::parse(sent[0].body);
    // The whole body is compared, so an added or missing field fails the test too. The end day
    // goes out as a bare day without its time.
    EXPECT_EQ(
        body,
        (Json{
            {"c", "firma-1"}, {"target_email", "ksiegowa@biuro.pl"}, {"until_day", "2026-09-13"}, {"enabled", true}}));
    EXPECT_EQ(requestsTo("/rest/v1/invoice_accountant_grants").size(), 1) << "read again after the change";
    EXPECT_EQ(m_state->grants().size(), 2);
    EXPECT_FALSE(m_state->busy());
    EXPECT_EQ(m_state->message(), std::nullopt);
}

TEST_F(TestAccountantAccessState, ARevocationSendsTodayAndSaysWhatItCannotUndo)
{
    m_server.enqueue({200, "null"});
    m_server.enqueue({200, "[]"});
    // The current moment is passed as the end day, and the request carries its day part,
    // 2026-06-15.
    test::runTask(m_state->setAccess(QStringLiteral("ksiegowa@biuro.pl"), false, Clock::nowLocal()));
    EXPECT_EQ(m_host.titles, QStringList{QStringLiteral("Cofnąć dostęp?")});
    EXPECT_EQ(m_host.contents.first(), QStringLiteral("ksiegowa@biuro.pl\nNowe odczyty zostaną zablokowane. Wcześniej "
                                                      "pobranych plików nie można zdalnie usunąć."));
    const QList<ReceivedRequest> sent = requestsTo("/rest/v1/rpc/invoice_accountant_manage");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(json::parse(sent[0].body).at("until_day"), "2026-06-15");
    EXPECT_EQ(json::parse(sent[0].body).at("enabled"), false);
}

TEST_F(TestAccountantAccessState, CancellingSendsNothingAndLeavesItIdle)
{
    m_host.confirm = false;
    test::runTask(m_state->setAccess(QStringLiteral("ksiegowa@biuro.pl"), true, m_state->endDay()));
    EXPECT_TRUE(m_server.received().isEmpty());
    // Busy has to be cleared on this way out as well, although no request was made.
    EXPECT_FALSE(m_state->busy());
}

TEST_F(TestAccountantAccessState, AChangeConfirmedAfterTheCompanyChangedIsNotSent)
{
    // Takes the ownership away while the question is open and still answers yes. The check made
    // before the question has passed by then, so only a second one after the answer can keep the
    // change from being sent.
    struct LosingHost : FakeAccessHost {
        bool* owner = nullptr;
        QCoro::Task<bool> confirmAccessChange(QString, QString) override
        {
            *owner = false;
            co_return true;
        }
    } host;
    host.owner = &m_owner;
    m_state->setHost(&host);
    test::runTask(m_state->setAccess(QStringLiteral("ksiegowa@biuro.pl"), true, m_state->endDay()));
    EXPECT_TRUE(m_server.received().isEmpty());
}

struct RefusalCase {
    const char* name;
    ScriptedReply reply;
    QString shown;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure.
void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row.name; }

// Adds the row parameter to the fixture above, so each refusal gets a fresh server, host and
// state.
class TestAccountantGrantRefusals : public TestAccountantAccessState,
                                    public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TestAccountantGrantRefusals, ShowTheServersTextOnlyForItsTwoCodes)
{
    // The list is filled first so that there is something for the refusal to leave alone. This
    // read is also the single one counted below.
    m_server.enqueue({200, twoGrants});
    test::runTask(m_state->loadGrants());
    m_server.enqueue(GetParam().reply);
    test::runTask(m_state->setAccess(QStringLiteral("ksiegowa@biuro.pl"), true, m_state->endDay()));
    EXPECT_EQ(m_state->message(), GetParam().shown);
    EXPECT_FALSE(m_state->busy());
    EXPECT_EQ(requestsTo("/rest/v1/invoice_accountant_grants").size(), 1) << "no reading again after a refusal";
    EXPECT_EQ(m_state->grants().size(), 2);
}

const QString generic = QStringLiteral("Nie potwierdzono zmiany dostępu. Odśwież listę.");
ScriptedReply droppedReply()
{
    ScriptedReply reply;
    reply.drop = true;
    return reply;
}

// The code decides, not the HTTP status: 22023 and P0001 both come with 400, yet only the first
// has its message shown. 22023 and 42501 are PostgreSQL's codes for an invalid parameter value and
// insufficient privilege. The 500 reply has a message but no code, and the dropped one has no
// body, so both give the generic text.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAccountantGrantRefusals,
    ::testing::Values(
        RefusalCase{"invalidValue",
                    {400, R"({"code":"22023","message":"Nie znaleziono konta z potwierdzonym adresem e-mail."})"},
                    QStringLiteral("Nie znaleziono konta z potwierdzonym adresem e-mail.")},
        RefusalCase{"insufficientPrivilege",
                    {403, R"({"code":"42501","message":"Dostępem zarządza tylko właściciel."})"},
                    QStringLiteral("Dostępem zarządza tylko właściciel.")},
        RefusalCase{"otherDatabaseCode", {400, R"({"code":"P0001","message":"Coś innego"})"}, generic},
        RefusalCase{"serverFailure", {500, R"({"message":"internal"})"}, generic},
        RefusalCase{"noConnection", droppedReply(), generic}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tinctoria
