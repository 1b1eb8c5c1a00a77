// "ksef-production"'s statuses: the owner of the company gets the states of its own documents, in batches of at
// most 100 ids; nobody else gets any, and the states' table is reachable by no request role.

#include "BlockingHttp.h"
#include "TestCompany.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QUuid>

using tinctoria::test::BlockingHttp;
using tinctoria::test::HttpResult;
using tinctoria::test::LocalBackend;
using tinctoria::test::TestCompany;
using Json = nlohmann::ordered_json;

namespace test_ksef_statuses {

// Without braces the text has the same form in which PostgreSQL prints a uuid, so ids from here
// can be compared directly with those in the answers.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

class TestKsefStatuses : public ::testing::Test {
protected:
    void TearDown() override { LocalBackend::instance().resetFaults(); }

    static BlockingHttp bearerOnly(const QString& token)
    {
        // No API key is given, so the bearer is the sole credential these requests carry.
        BlockingHttp http(LocalBackend::instance().baseUrl(), QString());
        http.setBearer(token);
        return http;
    }
    static QString statuses(const QString& company)
    {
        return QStringLiteral("/functions/v1/ksef-production/companies/") + company + QStringLiteral("/statuses");
    }
    // An issued sales document of the company; its id.
    static QString document(const TestCompany& company)
    {
        // The id is made here rather than by the database because the document number is derived
        // from it: an id starting 3f2a9c10 gives FV/3f2a9c10/2026, which keeps the numbers of
        // several documents in one company apart.
        const QString id = newId();
        LocalBackend::instance().sql(
            QStringLiteral("insert into sales_invoices (id, company_id, state, number, kind, revision, payload) "
                           "values ($1::uuid, $2::uuid, 'issued', $3, 'invoice', 1, '{}'::json)"),
            {id.toStdString(), company.id().toStdString(), QString(u"FV/" + id.left(8) + u"/2026").toStdString()});
        return id;
    }
    // Writes the state row directly, since no request role may do it. The document must exist as a
    // row of the same company first, which is why the tests call document() before this.
    static void setState(const TestCompany& company, const QString& document, const char* state,
                         const char* ksefNumber = nullptr, bool refreshError = false)
    {
        // The parameters are passed as text. A missing ksefNumber goes in as an empty string and
        // nullif turns it into NULL; the flag goes in as "true" or "false" and is cast.
        LocalBackend::instance().sql(
            QStringLiteral(
                "insert into public.invoice_ksef_states (company_id, invoice_id, state, ksef_number, refresh_error) "
                "values ($1::uuid, $2::uuid, $3, nullif($4, ''), $5::boolean)"),
            {company.id().toStdString(), document.toStdString(), state, ksefNumber ? ksefNumber : "",
             refreshError ? "true" : "false"});
    }
    static Json ask(const QStringList& ids)
    {
        // Starts as an explicit array, so that no ids give [] and not null, which would be a
        // different body.
        Json list = Json::array();
        for (const QString& id : ids)
            list.push_back(id.toStdString());
        return {{"invoiceIds", list}};
    }

    TestCompany m_company{QStringLiteral("statuses")};
};

TEST_F(TestKsefStatuses, TheOwnerGetsTheStatesOfItsOwnDocumentsOnly)
{
    const QString accepted = document(m_company);
    // Gets no state row on purpose: a document that was not sent must be left out of the answer,
    // not reported with an empty state.
    const QString unsent = document(m_company);
    const QString failed = document(m_company);
    setState(m_company, accepted, "accepted", "5260250995-20260315-0A1B2C3D4E5F-11");
    // A state and a refresh error can stand together. With no number stored, the expected entry
    // below has no ksefNumber key at all, rather than a null.
    setState(m_company, failed, "processing", nullptr, true);
    const TestCompany other(QStringLiteral("statuses-other"));
    // Has a state of its own in the other company, so its absence from the answer shows the filter
    // by company and not a lack of data.
    const QString foreign = document(other);
    setState(other, foreign, "rejected");

    // Five ids are asked for and two come back. The last one isn't even a uuid, yet it is passed
    // over and the batch still succeeds.
    const HttpResult answer = bearerOnly(m_company.owner().token)
                                  .sendJson("POST", statuses(m_company.id()),
                                            ask({accepted, unsent, failed, foreign, QStringLiteral("nie-dokument")}));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    Json expected =
        Json::array({Json{{"invoiceId", accepted.toStdString()},
                          {"state", "accepted"},
                          {"ksefNumber", "5260250995-20260315-0A1B2C3D4E5F-11"},
                          {"refreshError", false}},
                     Json{{"invoiceId", failed.toStdString()}, {"state", "processing"}, {"refreshError", true}}});
    // The ids are random, so their order changes between runs. The answer is expected in ascending
    // id order, and the expected list is sorted to match.
    std::sort(expected.begin(), expected.end(),
              [](const Json& a, const Json& b) { return a["invoiceId"] < b["invoiceId"]; });
    // Equality of ordered_json also depends on key order, so the keys in the expected objects must
    // be written in the order the server sends them.
    EXPECT_EQ(answer.json(), (Json{{"environment", "PROD"}, {"documents", expected}}))
        << "no state, another company's document and an id that names none stay unanswered";
}

TEST_F(TestKsefStatuses, NoOneButTheOwnerOfTheCompanyGetsAnyState)
{
    const QString accepted = document(m_company);
    // Without a stored state there would be nothing to withhold, and the checks below would pass
    // for the wrong reason.
    setState(m_company, accepted, "accepted");
    const auto worker = m_company.addMember(QStringLiteral("statuses-worker"), QStringLiteral("worker"));
    const TestCompany other(QStringLiteral("statuses-stranger"));
    const struct {
        const char* name;
        QString token;
        QString company;
        int status;
    } cases[] = {
        {"worker", worker.token, m_company.id(), 403},
        {"another company's owner", other.owner().token, m_company.id(), 403},
        {"signed out", QString(), m_company.id(), 401},
    };
    for (const auto& [name, token, company, status] : cases) {
        const HttpResult answer = bearerOnly(token).sendJson("POST", statuses(company), ask({accepted}));
        EXPECT_EQ(answer.status, status) << name;
        // The absent key is checked apart from the status, so a refusal that still carried a list
        // would fail.
        EXPECT_FALSE(answer.json().contains("documents")) << name;
        EXPECT_TRUE(answer.json()["detail"].is_string()) << name;
    }
    // Asked under their own company, another owner learns nothing of this one's documents either.
    const HttpResult own = bearerOnly(other.owner().token).sendJson("POST", statuses(other.id()), ask({accepted}));
    // This is a success with an empty list, not a refusal: the caller may ask about their own
    // company, and the foreign id is dropped without a hint that it exists.
    ASSERT_EQ(own.status, 200);
    EXPECT_EQ(own.json()["documents"], Json::array());
}

TEST_F(TestKsefStatuses, MalformedAsksAndOtherMethodsAreRefused)
{
    BlockingHttp owner = bearerOnly(m_company.owner().token);
    // The limit is tested from both sides: 100 ids are answered with 200, and the same list with
    // one more is refused. The ids are fresh and name no document, which is no error in itself.
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(newId());
    EXPECT_EQ(owner.sendJson("POST", statuses(m_company.id()), ask(hundred)).status, 200);
    QStringList tooMany = hundred;
    tooMany.append(newId());
    // After the oversized list come a string in place of the array, a number as an id, an object
    // without the key and a body that is an array. They get the same text, and the refusal names
    // the environment too.
    for (const Json& body : {ask(tooMany), Json{{"invoiceIds", "abc"}}, Json{{"invoiceIds", Json::array({7})}},
                             Json::object(), Json::array()}) {
        const HttpResult answer = owner.sendJson("POST", statuses(m_company.id()), body);
        EXPECT_EQ(answer.status, 400) << body.dump();
        EXPECT_EQ(answer.json()["detail"], "Nieprawidłowe zapytanie o statusy.") << body.dump();
        EXPECT_EQ(answer.json()["environment"], "PROD") << body.dump();
    }
    EXPECT_EQ(owner.send("GET", statuses(m_company.id())).status, 405);
}

TEST_F(TestKsefStatuses, TheControlEndpointCanAnswerFromAnotherEnvironment)
{
    // Changes the shared backend for whoever asks next, so it must be undone; TearDown does that
    // if an assertion ends the test before the reset below.
    LocalBackend::instance().setKsef({{"statuses_environment", "TEST"}});
    BlockingHttp owner = bearerOnly(m_company.owner().token);
    const HttpResult answer = owner.sendJson("POST", statuses(m_company.id()), ask({document(m_company)}));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json()["environment"], "TEST");
    // An empty object is a malformed ask, which makes the server take its refusal path while the
    // override is still on.
    EXPECT_EQ(owner.sendJson("POST", statuses(m_company.id()), Json::object()).json()["environment"], "PROD")
        << "refusals stay in the production environment";
    // Reset in mid-test, to show with the next request that the override goes away and successful
    // answers name PROD again.
    LocalBackend::instance().resetFaults();
    EXPECT_EQ(owner.sendJson("POST", statuses(m_company.id()), ask({})).json()["environment"], "PROD");
}

TEST_F(TestKsefStatuses, TheStatesAreReachableByNoRequestRole)
{
    const QString accepted = document(m_company);
    setState(m_company, accepted, "accepted");
    // Ownership gives access through the function's route, but not to the table behind it, hence
    // the strongest member of the company is the one tried.
    BlockingHttp owner = m_company.as(m_company.owner());
    for (const char* profile : {"public", "ksef"}) {
        const HttpResult read = owner.send("GET", QStringLiteral("/rest/v1/invoice_ksef_states?select=*"), {},
                                           {{"Accept-Profile", profile}});
        EXPECT_NE(read.status, 200) << profile;
        // Aims at a document that exists and belongs to the caller, so the refusal can't come from
        // a wrong id or a foreign company. The state "x" marks the attempt for the count at the
        // end.
        const HttpResult write = owner.sendJson(
            "POST", QStringLiteral("/rest/v1/invoice_ksef_states"),
            {{"company_id", m_company.id().toStdString()}, {"invoice_id", accepted.toStdString()}, {"state", "x"}},
            {{"Content-Profile", profile}});
        EXPECT_GE(write.status, 400) << profile;
        // A database function from behind the statuses must not be callable by name either,
        // whichever schema the header selects.
        const HttpResult rpc = owner.sendJson("POST", QStringLiteral("/rest/v1/rpc/status_object"), Json::object(),
                                              {{"Content-Profile", profile}});
        EXPECT_GE(rpc.status, 400) << profile;
    }
    // The statuses alone would not prove that nothing was written, so the table is searched for
    // the marker over direct SQL.
    EXPECT_EQ(LocalBackend::instance().sql(QStringLiteral(
                  "select count(*)::int as n from public.invoice_ksef_states where state = 'x'"))[0]["n"],
              0);
}

} // namespace test_ksef_statuses
